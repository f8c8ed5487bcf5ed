/*
 * Returns a copy and leaves the original record as it was, even when the status changes.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"

CodexDesktopThreadSnapshot CodexDesktopThreadSnapshot::reconcilingOwner(bool isOwned) const {
    CodexDesktopThreadSnapshot copy = *this;
    if (status == CodexDesktopThreadStatus::running && !isOwned) copy.status = CodexDesktopThreadStatus::unknown;
    return copy;
}
