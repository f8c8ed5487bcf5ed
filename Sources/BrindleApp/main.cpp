#include "Shell/AppIdentity.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppIdentity::applicationName());
    QApplication::setApplicationVersion(AppIdentity::version());
    // The tray application arrives with the application shell; until then Brindle starts and quits.
    QTimer::singleShot(0, &app, &QApplication::quit);
    return QApplication::exec();
}
