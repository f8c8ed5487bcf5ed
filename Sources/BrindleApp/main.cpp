#include "BrindleApp/Preview/IslandPreview.h"
#include "BrindleApp/Preview/NodeScorePreview.h"
#include "BrindleApp/Shell/TrayApplication.h"
#include "BrindleApp/Spine/StartMode.h"
#include "BrindleCore/Foundation/AppIdentity.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    switch (CommandLine::startMode(arguments)) {
    case StartMode::islandPreview: {
        // Pictures and recordings need no screen, and come out the same wherever they are made.
        if (IslandPreviewCommand::writesFilesOnly(arguments) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QApplication::setApplicationName(AppIdentity::applicationName());
        return IslandPreviewCommand::run(arguments);
    }
    case StartMode::nodeScoresPreview: {
        QApplication app(argc, argv);
        QApplication::setApplicationName(AppIdentity::applicationName());
        return NodeScorePreview::run(arguments);
    }
    case StartMode::normal:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(AppIdentity::applicationName());
    QApplication::setApplicationVersion(AppIdentity::version());
    return TrayApplication::run(arguments);
}
