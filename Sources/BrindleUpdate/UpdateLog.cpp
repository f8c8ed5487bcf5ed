/*
 * Defines the brindle.update category; only critical messages show by default.
 */
#include "BrindleUpdate/UpdateLog.h"

Q_LOGGING_CATEGORY(updateLog, "brindle.update", QtCriticalMsg)
