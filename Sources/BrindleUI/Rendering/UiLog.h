#pragma once

#include <QLoggingCategory>

// Why drawing or writing a view failed. Failures are warnings, quiet unless turned on,
// e.g. QT_LOGGING_RULES="brindle.ui.warning=true" (or "brindle.*=true" for every library).
Q_DECLARE_LOGGING_CATEGORY(uiLog)
