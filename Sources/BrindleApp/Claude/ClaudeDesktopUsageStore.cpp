#include "BrindleApp/Claude/ClaudeDesktopUsageStore.h"

#include "BrindleCore/Claude/ClaudeUsageParser.h"

#include <QFile>
#include <sys/stat.h>

ClaudeDesktopUsageStore::ClaudeDesktopUsageStore(const QString &home)
    : historyFilePath_(home + QStringLiteral("/Library/Application Support/Claude/plan-usage-history.json")) {}

std::optional<QuotaSnapshot> ClaudeDesktopUsageStore::latestSnapshot() const {
    // The file itself, not what a link points to, must be a regular file of a bounded size.
    struct stat info {};
    if (::lstat(QFile::encodeName(historyFilePath_).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (info.st_size < 1 || info.st_size > maximumFileSize) return std::nullopt;

    QFile file(historyFilePath_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Read no more than the bound even if the file grew since it was measured.
    const QByteArray contents = file.read(maximumFileSize + 1);
    if (contents.isEmpty() || contents.size() > maximumFileSize) return std::nullopt;
    return ClaudeUsageParser::desktopHistorySnapshot(contents);
}
