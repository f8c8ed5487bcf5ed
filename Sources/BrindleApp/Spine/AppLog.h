#pragma once

#include <QLoggingCategory>

// Why a feature could not do what was asked. Failures are warnings, quiet unless turned on,
// e.g. QT_LOGGING_RULES="brindle.app.warning=true" (or "brindle.*=true" for every library).
Q_DECLARE_LOGGING_CATEGORY(appLog)
