#pragma once

namespace brindle::test {

// Every test program runs in the same zone and locale whatever the developer's shell says, so
// dates and number formats read the same on every machine. Call first thing in main, before the
// application object reads the locale. Programs started by a test inherit the pinned values
// and keep whatever the test changed.
void pinTestEnvironment();

} // namespace brindle::test
