#pragma once

#include <QLoggingCategory>

// Why the keep-awake helper could not do what it was asked. Failures are warnings, quiet unless turned on,
// e.g. QT_LOGGING_RULES="brindle.sleephelper.warning=true" (or "brindle.*=true" for every library).
Q_DECLARE_LOGGING_CATEGORY(sleepHelperLog)
