/*
 * Defines the core's logging category, which shows only critical messages by default.
 */
#include "BrindleCore/Foundation/CoreLog.h"

Q_LOGGING_CATEGORY(coreLog, "brindle.core", QtCriticalMsg)
