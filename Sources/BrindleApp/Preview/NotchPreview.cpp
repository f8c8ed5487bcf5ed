/*
 * Writes one still picture of the drop-down panel. A settings store in the preview's own suite
 * backs a panel model, the fixtures for the chosen state are written into it, and an offscreen
 * view of that model is rendered and saved as a PNG. canRun tells whether both flags run needs are
 * present.
 */
#include "BrindleApp/Preview/NotchPreview.h"

#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleApp/Shell/StartMode.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/Rendering/OffscreenRender.h"

#include <QCoreApplication>
#include <cstdio>

namespace NotchPreview {

bool canRun(const QStringList &arguments) {
    return CommandLine::contains(arguments, QStringLiteral("--status-panel")) &&
           CommandLine::value(arguments, QStringLiteral("--snapshot")).has_value();
}

int run(const QStringList &arguments) {
    // An absent "--snapshot" leaves the path empty; canRun is the check that it was given.
    const QString path = CommandLine::value(arguments, QStringLiteral("--snapshot")).value_or(QString());
    // A missing "--state" means "tasks"; an unknown name is turned into "tasks" by the fixtures.
    const QString state = CommandLine::value(arguments, QStringLiteral("--state")).value_or(QStringLiteral("tasks"));

    const Environment environment = Environment::fromProcess();
    JsonFileSettingsStore defaults(environment.settingsFilePath(QString::fromLatin1(settingsSuite)));
    SystemClock clock;
    StatusPanelModel model(defaults, clock);
    PreviewFixtures::apply(model, state, arguments, clock.now());
    // The writes of the fixture are delivered before the picture is taken.
    QCoreApplication::processEvents();

    // The picture is always Chinese and dark, every action does nothing, and no task offers to
    // resume.
    StatusPanelView view(model, AppText{AppLanguage::simplifiedChinese}, StatusPanelCallbacks{}, PanelTheme{true});
    // The view takes its preferred size, so at a ratio of 2 the PNG is twice that size in pixels.
    view.resize(view.sizeHint());
    const QImage image = OffscreenRender::render(view, snapshotPixelRatio);
    if (!OffscreenRender::writePng(image, path)) {
        std::fprintf(stdout, "Could not write the picture to %s.\n", qPrintable(path));
        // No error string is asked for here, so only the path is reported.
        return 1;
    }
    return 0;
}

} // namespace NotchPreview
