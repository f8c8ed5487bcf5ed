// Finishes an update after the application has quit. Two ways in, each with a fixed argument
// list that the application builds:
//   BrindleUpdateInstaller --wait <pid> <package> <prefix> <working> <version> <outcome>
//     as the user, for a prefix the user can write: swap, start, report.
//   pkexec BrindleUpdateInstaller --install-as-root <archive> <signature> <version> <pid>
//     for a root-owned prefix: copy and verify into root-only staging, answer, then swap once
//     the application has quit. The user's own waiter then starts the result:
//   BrindleUpdateInstaller --restart-after <pid> <prefix> <working> <version> <outcome>
//   BrindleUpdateInstaller --report-after <pid> <prefix> <working> <version> <outcome>
//     the same for an application that quit while root was staging: the outcome is left for
//     the next launch, and nothing is started.
// Root's reason for a refusal is one line on standard error, which the application logs.
#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleUpdate/ElfMachine.h"
#include "BrindleUpdate/PrivilegedInstall.h"
#include "BrindleUpdate/SignatureCheck.h"
#include "BrindleUpdate/UpdateLog.h"
#include "BrindleUpdate/UpdateWaiter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int usageError = 64;

int usage() {
    std::fputs("usage: BrindleUpdateInstaller --wait <pid> <package> <prefix> <working> <version> <outcome>\n"
               "       BrindleUpdateInstaller --restart-after <pid> <prefix> <working> <version> <outcome>\n"
               "       BrindleUpdateInstaller --report-after <pid> <prefix> <working> <version> <outcome>\n"
               "       pkexec BrindleUpdateInstaller --install-as-root <archive> <signature> <version> <pid>\n",
               stderr);
    return usageError;
}

std::optional<qint64> pid(const QString &text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0) return std::nullopt;
    return value;
}

// The prefix this program is installed in, from its own location only: <prefix>/lib/brindle/.
std::optional<QString> ownPrefix() {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString folder = QFileInfo(self).path();
    if (!folder.endsWith(QStringLiteral("/lib/brindle"))) return std::nullopt;
    return folder.chopped(QStringLiteral("/lib/brindle").size());
}

int installAsRoot(const QStringList &arguments) {
    if (::geteuid() != 0 || !std::getenv("PKEXEC_UID")) return usage();
    const auto applicationPid = pid(arguments[5]);
    const auto prefix = ownPrefix();
    const auto key = SignatureCheck::builtInPublicKey();
    const auto machine = ElfMachine::ofThisProgram();
    bool userKnown = false;
    const uint user = QByteArray(std::getenv("PKEXEC_UID")).toUInt(&userKnown);
    if (!applicationPid || !prefix || !key || !machine || !userKnown) {
        std::fprintf(stderr, "Cannot install as root: %s\n",
                     !prefix    ? "not installed under <prefix>/lib/brindle"
                     : !key     ? "no built-in signing key"
                     : !machine ? "unknown machine type"
                                : "a bad process id or user");
        return usageError;
    }
    const PrivilegedInstallRequest request{arguments[2], arguments[3], arguments[4], *applicationPid};
    const PrivilegedInstallSetting setting{*prefix, *key, *machine, user,
                                           SemanticVersion::parse(AppIdentity::version())};
    QString why;
    const auto staged = PrivilegedInstall::stage(request, setting, &why);
    if (staged.isFailure()) {
        std::fprintf(stderr, "Refused the update: %s\n", why.toLocal8Bit().constData());
        return static_cast<int>(staged.error());
    }
    const QString staging = staged.value();

    // pkexec waits for this process; the swap has to wait for the application, which waits for
    // pkexec. So the answer goes back now and a detached child does the rest.
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "Could not leave the swap to a background process: %s\n", std::strerror(errno));
        QDir(staging).removeRecursively();
        return static_cast<int>(StageRefusal::notHandedOver);
    }
    if (child > 0) return 0;
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    const UpdateWaiterHooks hooks = UpdateWaiter::systemHooks();
    ::_exit(PrivilegedInstall::finish(staging, request, setting, hooks.isAlive, hooks.pause, hooks.attempts));
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == QStringLiteral("--install-as-root") && arguments.size() == 6) return installAsRoot(arguments);
    // The waiters start the application and take paths from their caller: never through pkexec.
    if (std::getenv("PKEXEC_UID")) return usage();
    if (mode == QStringLiteral("--wait") && arguments.size() == 8) {
        const auto applicationPid = pid(arguments[2]);
        if (!applicationPid) return usage();
        return UpdateWaiter::run(
            {*applicationPid, arguments[3], arguments[4], arguments[5], arguments[6], arguments[7]},
            UpdateWaiter::systemHooks());
    }
    const bool restart = mode == QStringLiteral("--restart-after");
    if ((restart || mode == QStringLiteral("--report-after")) && arguments.size() == 7) {
        const auto applicationPid = pid(arguments[2]);
        if (!applicationPid) return usage();
        UpdateWaiterHooks hooks = UpdateWaiter::systemHooks();
        // The user quit while root staged the update: the next launch hears how it ended.
        if (!restart) hooks.start = {};
        return UpdateWaiter::restartAfterPrivileged(
            {*applicationPid, QString(), arguments[3], arguments[4], arguments[5], arguments[6]},
            PrivilegedInstall::statusFile(arguments[3]), hooks);
    }
    return usage();
}
