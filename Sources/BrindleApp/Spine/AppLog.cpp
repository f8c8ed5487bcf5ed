/*
 * Messages below critical are off unless logging rules turn them on.
 */
#include "BrindleApp/Spine/AppLog.h"

Q_LOGGING_CATEGORY(appLog, "brindle.app", QtCriticalMsg)
