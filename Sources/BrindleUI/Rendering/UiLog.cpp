#include "BrindleUI/Rendering/UiLog.h"

// Critical is the lowest level enabled by default, so warnings stay off.
Q_LOGGING_CATEGORY(uiLog, "brindle.ui", QtCriticalMsg)
