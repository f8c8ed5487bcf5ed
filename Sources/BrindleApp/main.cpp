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

    const StartMode mode = CommandLine::startMode(arguments);
    // A picture or recording without its file would leave a preview running with no one to close
    // it, on no screen at all when offscreen: said at once, before any display is opened.
    const QStringList valued = mode == StartMode::islandPreview
                                   ? QStringList{QStringLiteral("--snapshot"), QStringLiteral("--animation-dir")}
                                   : QStringList{QStringLiteral("--snapshot")};
    if (const auto missing = CommandLine::missingValue(arguments, valued); missing && mode != StartMode::normal) {
        const char *what = missing->name == QLatin1String("--snapshot") ? "file path" : "folder";
        if (missing->followedBy)
            std::fprintf(stderr, "%s needs a %s after it, not the switch %s.\n", qPrintable(missing->name), what,
                         qPrintable(*missing->followedBy));
        else
            std::fprintf(stderr, "%s needs a %s after it.\n", qPrintable(missing->name), what);
        return 2;
    }

    switch (mode) {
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
