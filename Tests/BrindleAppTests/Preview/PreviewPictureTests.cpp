/*
 * Renders StatusPanelView for several preview states, in simplified Chinese with the dark theme
 * and an empty SurfaceActions, and compares each picture with a stored reference PNG. It also
 * inspects the task section of a rendered panel: how many rows and dividers it builds and what its
 * header badge shows.
 */
#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/TaskSection.h"
#include "BrindleUI/Panel/Sections/TaskStatusRow.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "ManualScheduler.h"

#include "ReferenceImage.h"
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <algorithm>

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr qreal ratio = 2.0;
const Date realNow = Date::fromSecondsSince1970(1800000000);

// The preview command's panel picture: Chinese, dark, every action empty.
struct PreviewPanel {
    // Members are declared in dependency order: view is given model and none, model is given
    // defaults and scheduler, so each is destroyed before what it was given.
    explicit PreviewPanel(const QString &state) {
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        PreviewFixtures::apply(*model, state, {}, realNow);
        QCoreApplication::processEvents();
        view =
            std::make_unique<StatusPanelView>(*model, AppText{AppLanguage::simplifiedChinese}, none, PanelTheme{true});
    }
    // Turns the event loop first so pending model updates reach the view, then sizes the view to
    // its own size hint, so the picture's size follows the content rather than a fixed window.
    QImage render() {
        QCoreApplication::processEvents();
        view->resize(view->sizeHint());
        return OffscreenRender::render(*view, ratio);
    }
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    std::unique_ptr<StatusPanelModel> model;
    SurfaceActions none;
    std::unique_ptr<StatusPanelView> view;
};

void expectMatchesReference(const QImage &actual, const QString &fileName) {
    ReferenceImage::expectMatches(actual, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Preview/") + fileName);
}

} // namespace

TEST(PreviewPictureTests, EachStateMatchesItsReference) {
    for (const char *state : {"tasks", "many", "all-completed", "empty", "tree", "claude"}) {
        SCOPED_TRACE(state);
        PreviewPanel panel(QString::fromLatin1(state));
        const QImage image = panel.render();
        // Every state renders at 640 pixels wide, whatever its height.
        EXPECT_EQ(image.width(), 640);
        expectMatchesReference(image, QString::fromLatin1(state) + QStringLiteral(".png"));
    }
}

TEST(PreviewPictureTests, TheTaskListShowsFiveRowsAndCountsEveryRunningTask) {
    PreviewPanel panel(QStringLiteral("many"));
    panel.render();
    auto *section = dynamic_cast<TaskSection *>(panel.view->sectionWidget(StatusPanelSection::tasks));
    ASSERT_TRUE(section);
    ASSERT_EQ(panel.model->tasks().size(), 10);
    // Ten tasks give five rows and four dividers, one between each adjacent pair, while the badge
    // counts every running task, not only those in shown rows.
    EXPECT_EQ(section->rows().size(), 5);
    EXPECT_EQ(section->findChildren<QWidget *>(QStringLiteral("rowDivider")).size(), 4);
    EXPECT_EQ(section->header()->badgeText(), QStringLiteral("3 运行中"));
    EXPECT_TRUE(section->clearButton()->isEnabled());

    PreviewPanel completed(QStringLiteral("all-completed"));
    completed.render();
    auto *quiet = dynamic_cast<TaskSection *>(completed.view->sectionWidget(StatusPanelSection::tasks));
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(quiet->header()->badgeShown());
}
