/*
 * Checks the command line before any privileged work. Only root may install or run, and an install
 * started through pkexec must name the asking user.
 */
#include "BrindleSleepHelper/BrindleSleepHelper.h"

std::optional<std::uint32_t> BrindleSleepHelper::parseUserId(const QString &text) {
    QStringView digits(text);
    if (digits.startsWith(u'+')) digits = digits.mid(1);
    if (digits.isEmpty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        // The bound is checked after each digit, so the 64-bit value never overflows; "4294967296"
        // fails.
        value = value * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

int BrindleSleepHelper::main(const QStringList &arguments, const Start &start) {
    const QString run = QStringLiteral("--run");
    const QString install = QStringLiteral("--install");
    // Any extra argument after --run falls through to the usage line.
    if (arguments == QStringList{run}) {
        if (start.effectiveUid != 0) return 1;
        return start.run();
    }
    if (arguments.size() == 2 && arguments[0] == install) {
        if (start.effectiveUid != 0) return 1;
        const auto uid = parseUserId(arguments[1]);
        // User 0 is refused, so an install never targets root itself.
        if (!uid || *uid == 0) return 1;
        // Through pkexec the id must be the asking user's own: nobody installs for someone else.
        if (start.pkexecUid) {
            const auto asking = parseUserId(QString::fromLatin1(*start.pkexecUid));
            // The ids are compared as parsed numbers, under which "+1000" equals "1000", so a
            // leading "+" in PKEXEC_UID is refused on its own.
            if (start.pkexecUid->startsWith('+') || asking != uid) return 1;
        }
        if (const auto failure = start.install(*uid)) {
            start.writeError("BrindleSleepHelper install failed: " + failure->text().toUtf8() + '\n');
            return 1;
        }
        return 0;
    }
    start.writeError("Usage: BrindleSleepHelper --install <uid> | --run\n");
    return 1;
}
