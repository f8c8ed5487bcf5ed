// The update waiter, started detached by the application with a fixed argument list:
//   BrindleUpdateInstaller --wait <pid> <package folder> <prefix> <working folder> <version> <outcome file>
#include "BrindleUpdate/UpdateWaiter.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 8 || arguments[1] != QStringLiteral("--wait")) {
        std::fputs("usage: BrindleUpdateInstaller --wait <pid> <package> <prefix> <working> <version> <outcome>\n",
                   stderr);
        return 64;
    }
    bool ok = false;
    const qint64 pid = arguments[2].toLongLong(&ok);
    if (!ok || pid <= 0) return 64;
    const UpdateWaiterArguments waiter{pid, arguments[3], arguments[4], arguments[5], arguments[6], arguments[7]};
    return UpdateWaiter::run(waiter, UpdateWaiter::systemHooks());
}
