#pragma once

#include <QLoggingCategory>

// Why the core failed: a settings file, a process, stored data. Failures are warnings, quiet unless turned on,
// e.g. QT_LOGGING_RULES="brindle.core.warning=true" (or "brindle.*=true" for every library).
Q_DECLARE_LOGGING_CATEGORY(coreLog)
