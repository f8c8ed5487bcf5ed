#include "TestEnvironment.h"

#include <cstdlib>
#include <ctime>

// The sanitizers read these at start; an option set in the environment still wins. They live in
// this file because main calls it, which is what pulls them out of the static library.
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1"; }

extern "C" const char *__lsan_default_options() {
    return "suppressions=" BRINDLE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

namespace brindle::test {

void pinTestEnvironment() {
    // A test program that starts itself again sets the child's locale on purpose; only the first
    // program of a run pins, and its children inherit what it pinned.
    if (getenv("BRINDLE_TEST_ENVIRONMENT_PINNED")) return;
    setenv("BRINDLE_TEST_ENVIRONMENT_PINNED", "1", 1);
    setenv("TZ", "UTC", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
}

} // namespace brindle::test
