#include "BrindleApp/Shell/AppIdentity.h"
#include "BrindleApp/Shell/StartMode.h"
#include "BrindleApp/Shell/TrayApplication.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The preview harnesses arrive with the island and the node-score window.
    switch (CommandLine::startMode(arguments)) {
    case StartMode::notchPreview:
        std::fputs("The island preview (--notch-preview) is not available in this build.\n", stdout);
        return 2;
    case StartMode::nodeScoresPreview:
        std::fputs("The node-score preview (--node-scores-preview) is not available in this build.\n", stdout);
        return 2;
    case StartMode::normal:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(AppIdentity::applicationName());
    QApplication::setApplicationVersion(AppIdentity::version());
    return TrayApplication::run(arguments);
}
