/*
 * Runs the node-score window as a stand-alone preview: it builds the process environment, a Qt
 * scheduler and a help presenter made current, shows the feature, and hands control to the
 * application's event loop. An optional timed snapshot quits the loop itself; otherwise the loop
 * runs until the application is quit.
 */
#include "BrindleApp/Preview/NodeScorePreview.h"

#include "BrindleApp/NodeScore/NodeScoreFeature.h"
#include "BrindleApp/Spine/StartMode.h"
#include "BrindleCore/Foundation/DisplaySession.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/QtScheduler.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

namespace NodeScorePreview {

int run(const QStringList &arguments) {
    const Environment environment = Environment::fromProcess();
    QtScheduler scheduler;
    ButtonHelpPresenter help(scheduler, ButtonHelpPresenter::systemPointer(
                                            DisplaySession::of(environment, QGuiApplication::platformName())));
    help.makeCurrent();
    NodeScoreFeature feature(environment.appDataFolder(), scheduler, NodeScoreEndpoints::standard(), environment,
                             AppLanguages::current());
    feature.show();

    int status = 0;
    // Without "--snapshot" no timer is set and the status stays 0.
    if (const auto path = CommandLine::value(arguments, QStringLiteral("--snapshot"))) {
        // The wait lets the event loop lay out and draw the window before it is photographed.
        QTimer::singleShot(snapshotDelayMs, &feature, [&feature, &status, path = *path] {
            const QImage image = feature.controller().snapshot();
            if (QString error; !OffscreenRender::writePng(image, path, &error)) {
                std::fprintf(stdout, "Could not write the picture to %s: %s.\n", qPrintable(path), qPrintable(error));
                std::fflush(stdout);
                status = 1;
            }
            // Quits whether or not the write succeeded, so a snapshot run always ends after one
            // attempt.
            QCoreApplication::quit();
        });
    }
    // Blocks until quit; the snapshot lambda writes `status` by reference while this frame is
    // still alive, and it is read only after this returns.
    QApplication::exec();
    // A run still going when the window is closed stores what it has.
    feature.stop();
    return status;
}

} // namespace NodeScorePreview
