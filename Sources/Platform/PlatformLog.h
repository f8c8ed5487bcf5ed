#pragma once

#include <QLoggingCategory>

// Why the desktop, a D-Bus service, an input device or a program we started failed us. Failures are warnings, quiet
// unless turned on, e.g. QT_LOGGING_RULES="brindle.platform.warning=true" (or "brindle.*=true" for every library).
Q_DECLARE_LOGGING_CATEGORY(platformLog)
