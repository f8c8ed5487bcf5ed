/*
 * Defines the helper's category, enabling only critical messages by default.
 */
#include "BrindleSleepHelper/SleepHelperLog.h"

Q_LOGGING_CATEGORY(sleepHelperLog, "brindle.sleephelper", QtCriticalMsg)
