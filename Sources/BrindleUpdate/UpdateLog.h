#pragma once

#include <QLoggingCategory>

// Why a step of an update failed. Failures are warnings, quiet unless turned on,
// e.g. QT_LOGGING_RULES="brindle.update.warning=true" (or "brindle.*=true" for every library).
Q_DECLARE_LOGGING_CATEGORY(updateLog)
