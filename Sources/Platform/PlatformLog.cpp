/*
 * Defines the platform logging category, showing only critical messages by default.
 */
#include "Platform/PlatformLog.h"

Q_LOGGING_CATEGORY(platformLog, "brindle.platform", QtCriticalMsg)
