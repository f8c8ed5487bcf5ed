// The Claude desktop app's usage history, read by the store from a file under a temporary home.
#include "BrindleApp/Claude/ClaudeDesktopUsageStore.h"
#include "FuzzSupport.h"
#include "QuotaChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const ClaudeDesktopUsageStore store(Fuzz::freshScratchFolder());
    Fuzz::writeFile(store.historyFilePath(),
                    QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (const auto snapshot = store.latestSnapshot()) Fuzz::checkSnapshot(*snapshot);
    return 0;
}
