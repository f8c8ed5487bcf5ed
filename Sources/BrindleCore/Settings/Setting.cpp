#include "BrindleCore/Settings/Setting.h"
