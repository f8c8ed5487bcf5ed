/*
 * Drives NodeScoreView over a real NodeScoreModel whose records sit in a temporary home folder,
 * with a fixed clock, scripted runs and a silent video probe standing in for real measurement.
 * Each test calls make() to rebuild the model and view from a list of records, then acts through
 * the view's widgets or the model and checks what both show. Whole pictures are compared with
 * reference images; the other checks cover texts, enabled states, sorting, deletion, the details
 * sheet and where the probe's surface widget is placed. Runs begin only through the view, and each
 * is a ScriptedRun that the test stops by hand or that stops inside the click.
 */
#include "BrindleCore/NodeScore/NodeScoreModel.h"
#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "BrindleUI/NodeScore/NodeScoreBar.h"
#include "BrindleUI/NodeScore/NodeScoreDetailsSheet.h"
#include "BrindleUI/NodeScore/NodeScoreHistoryList.h"
#include "BrindleUI/NodeScore/NodeScoreListRow.h"
#include "BrindleUI/NodeScore/NodeScoreRankingTable.h"
#include "BrindleUI/NodeScore/NodeScoreRow.h"
#include "BrindleUI/NodeScore/NodeScoreView.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/ElidedLabel.h"

#include "NodeScoreFixture.h"
#include "ReferenceImage.h"
#include "TemporaryHome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class FixedClock final : public Clock {
public:
    // Always the same instant, so dates and times in the window come out the same on every run.
    Date now() const override { return Date::fromSecondsSince2001(818400000); }
};

// A run that waits for the test, or one that stops the moment it is asked to.
class ScriptedRun final : public NodeScoreRun {
public:
    ScriptedRun(NodeScoreModel &model, bool stopsAtOnce) : model_(model), stopsAtOnce_(stopsAtOnce) {}
    void cancel() override {
        cancelled = true;
        // With stopsAtOnce_ set, the run finishes inside the stop click, so the view never shows
        // its stopping text.
        if (stopsAtOnce_) noticeStop();
    }
    // What the run does at its next check after a stop.
    void noticeStop() {
        // Marks the current record cancelled and sets the run's final status before finishRun, so
        // the test can check that the view keeps this text and not its own stopping text.
        model_.updateCurrent([](NodeScore &record) { record.cancelled = true; });
        model_.setStatus(u"已停止 · 部分结果已保存"_s);
        model_.finishRun();
    }
    bool cancelled = false;

private:
    NodeScoreModel &model_;
    bool stopsAtOnce_;
};

class SilentProbe final : public NodeVideoProbe {
public:
    // Never calls its completion, so a video step that uses this probe does not end by itself.
    void run(Completion) override {}
    void cancel() override {}
    // No reason given means the probe counts as available.
    std::optional<QString> unavailableReason() const override { return std::nullopt; }
};

class NodeScoreViewTests : public ::testing::Test {
protected:
    void make(const QList<NodeScore> &records) {
        // The view was built over *model, so it is dropped before the model is replaced.
        view.reset();
        model.reset();
        // An empty list deletes the records file so the model starts with nothing; otherwise the
        // fixture writes the records into the folder.
        if (records.isEmpty())
            QFile::remove(folder + u"/node-tests.json"_s);
        else
            NodeScoreFixture::write(folder, records);
        // Each start gets a new ScriptedRun, recorded in runs so the test can check or stop it;
        // make() never clears runs.
        model = std::make_unique<NodeScoreModel>(folder, clock, [this](NodeScoreModel &m) -> NodeScoreRun * {
            auto *run = new ScriptedRun(m, runsStopAtOnce);
            runs.append(run);
            return run;
        });
        // The probe's view is the test's own widget, as a page's web view would be.
        const auto videoSurface = [this](NodeVideoProbe *probe) { return probe == &probe_ ? surface.get() : nullptr; };
        view = std::make_unique<NodeScoreView>(
            *model, NodeScoreView::Options{QLocale(QLocale::Chinese, QLocale::China), videoSurface});
    }
    QImage render() {
        // A fixed 1120×760 size at scale 1.0, so view coordinates equal image pixels and the
        // picture lines up with the references.
        view->resize(1120, 760);
        return OffscreenRender::render(*view, 1.0);
    }
    static void expectMatchesReference(const QImage &image, const QString &name) {
        // Compares with the reference in the test data folder and writes the actual picture to the
        // temp folder with an actual- prefix.
        ReferenceImage::expectMatches(image, QStringLiteral(BRINDLE_TEST_DATA_DIR "/NodeScore/") + name,
                                      QDir::tempPath() + u"/actual-"_s + name);
    }
    QStringList rankingNames() const {
        QStringList names;
        // Column 1 of each ranking row holds the node name.
        for (int i = 0; i < view->ranking()->rows().size(); ++i)
            names.append(view->ranking()->cellTexts(i).value(1));
        return names;
    }
    NodeScore recordNamed(const QString &name) const {
        for (const NodeScore &record : model->records())
            if (record.name == name) return record;
        // ADD_FAILURE does not stop the test, so a default record is returned and the caller goes
        // on.
        ADD_FAILURE() << "no such record";
        return {};
    }
    // Clicks 4 px in from the top-left corner, which lands inside even small widgets.
    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4)); }

    TemporaryHome home;
    FixedClock clock;
    // Declared after home, so home is already built when its folder is read.
    QString folder = home.environment().appDataFolder();
    bool runsStopAtOnce = false;
    QList<ScriptedRun *> runs;
    SilentProbe probe_;
    // The widget the video probe hands to the view; the test owns it, and the view only places it.
    std::unique_ptr<QWidget> surface = std::make_unique<QWidget>();
    std::unique_ptr<NodeScoreModel> model;
    std::unique_ptr<NodeScoreView> view;
};

const QString hk = u"香港 HK-01"_s;
const QString jp = u"东京 JP-03"_s;

TEST_F(NodeScoreViewTests, PicturesOfTheWindow) {
    make(NodeScoreFixture::history());
    // The newest run is shown: a complete one, every item measured.
    QImage image = render();
    EXPECT_EQ(image.size(), QSize(1120, 760));
    expectMatchesReference(image, u"window-history.png"_s);

    // The Codex bar is the blue one and a full score fills its track to the end.
    const NodeScoreBar *codex = view->scoreRows()[0]->bar();
    const NodeScoreBar *video = view->scoreRows()[4]->bar();
    const QPoint codexTopLeft = codex->mapTo(view.get(), QPoint(0, 0));
    const QPoint videoTopLeft = video->mapTo(view.get(), QPoint(0, 0));
    // Sampled 3 px in and 8 px down from the bar's top-left, inside its fill.
    const QColor blueFill = image.pixelColor(codexTopLeft + QPoint(3, 8));
    EXPECT_GT(blueFill.blue(), 200);
    EXPECT_LT(blueFill.red(), 60);
    // 3 px short of the right end of the fifth row's bar.
    const QColor videoEnd = image.pixelColor(videoTopLeft + QPoint(video->width() - 3, 8));
    EXPECT_GT(videoEnd.red(), 180) << "a score of 10 fills the bar to its end";
    // Equal red and blue means a grey fill here, not a blue one.
    EXPECT_EQ(videoEnd.red(), videoEnd.blue()) << "only the Codex row is blue";

    // A stopped run, ranked by download: orange dot, no total, its coverage still shown.
    model->choose(recordNamed(jp));
    view->sortPicker()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it to make the view re-sort.
    Q_EMIT view->sortPicker()->activated(2);
    image = render();
    expectMatchesReference(image, u"window-stopped.png"_s);

    // A name too long for the title and for its ranking cell ends in "…" at a word's end in both.
    const QString longName = u"香港 HK-01 IPLC Premium Ultra Low Latency Streaming Node 专线"_s;
    QList<NodeScore> renamed = NodeScoreFixture::history();
    for (NodeScore &record : renamed)
        if (record.name == hk) record.name = longName;
    // Rebuilds model and view, since the records are read from the file when the model is made.
    make(renamed);
    image = render();
    expectMatchesReference(image, u"window-long-name.png"_s);
    EXPECT_EQ(view->shownName(), longName);
    auto *title = view->findChild<ElidedLabel *>(u"shownName"_s);
    auto *cell = view->ranking()->findChild<ElidedLabel *>(u"rankingName"_s);
    ASSERT_TRUE(title && cell);
    for (const ElidedLabel *label : {title, cell}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->fullText(), longName);
        EXPECT_TRUE(label->text().endsWith(u"…"_s)) << label->text().toStdString();
        // chopped(1) drops the ellipsis, so what is shown must be a prefix of the full name.
        EXPECT_TRUE(longName.startsWith(label->text().chopped(1))) << label->text().toStdString();
        // The cut text must fit inside the label's contents rectangle.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_EQ(label->accessibleName(), longName);
    }

    // With no records the file is removed and the window shows its empty state.
    make({});
    image = render();
    expectMatchesReference(image, u"window-empty.png"_s);
}

TEST_F(NodeScoreViewTests, ShownRunEmptyWindowAndClampedOverall) {
    make({});
    EXPECT_EQ(view->shownName(), u"尚未测试"_s);
    EXPECT_EQ(view->dotColor(), Theme::NodeScore::green());
    // idleStatus is UTF-8 text, decoded before comparing.
    EXPECT_EQ(view->statusLine(), QString::fromUtf8(NodeScoreModel::idleStatus));
    EXPECT_EQ(view->footerStatus(), QString::fromUtf8(NodeScoreModel::idleStatus));
    for (const NodeScoreRow *row : view->scoreRows()) {
        EXPECT_EQ(row->scoreText(), u"—"_s);
        EXPECT_EQ(row->detailText(), u"未测"_s);
    }
    EXPECT_EQ(view->overallRow()->scoreText(), u"—"_s);
    EXPECT_EQ(view->overallRow()->detailText(), u"覆盖 0%"_s);
    EXPECT_TRUE(view->history()->rows().isEmpty());
    EXPECT_TRUE(view->ranking()->rows().isEmpty()) << "only the two headers";

    // An old record with a total above 10 draws a full bar and 10.0.
    NodeScore old = NodeScoreFixture::history()[2];
    // 12.5 is above the 10-point scale, so the shown score and bar clamp to 10.
    old.historicalTotal = 12.5;
    make({old});
    EXPECT_EQ(view->overallRow()->scoreText(), u"10.0"_s);
    EXPECT_EQ(view->overallRow()->bar()->score(), 10.0);
    EXPECT_EQ(view->overallRow()->detailText(), u"旧口径 · 不混排"_s);
    EXPECT_EQ(view->statusLine(), u"旧会话导入"_s);
}

TEST_F(NodeScoreViewTests, StartNeedsANameAndReturnStartsNothing) {
    make({});
    const std::pair<QString, bool> cases[] = {
        {u""_s, false}, {u"  \n \t"_s, false}, {u" a "_s, true}, {u"HK\n"_s, true}};
    for (const auto &[name, enabled] : cases) {
        SCOPED_TRACE(name.toStdString());
        model->setName(name);
        EXPECT_EQ(view->startButton()->isEnabled(), enabled);
    }
    // Typing names the node.
    view->nameField()->clear();
    QTest::keyClicks(view->nameField(), u" HK "_s);
    EXPECT_EQ(model->name(), u" HK "_s);
    EXPECT_TRUE(view->startButton()->isEnabled());
    // Return in the name field must start no run.
    QTest::keyClick(view->nameField(), Qt::Key_Return);
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_FALSE(model->running());

    click(view->startButton());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(model->running());
    EXPECT_FALSE(view->startButton()->isEnabled());
    EXPECT_FALSE(view->nameField()->isEnabled());
    EXPECT_TRUE(view->stopButton()->isEnabled());
    EXPECT_FALSE(view->progressBar()->isHidden());
    EXPECT_EQ(view->dotColor(), Theme::NodeScore::orange());
    // Typing leaves the model name untrimmed, while the shown name is trimmed.
    EXPECT_EQ(view->shownName(), u"HK"_s) << "the trimmed name";
}

TEST_F(NodeScoreViewTests, StopSaysStoppingUntilTheRunNoticesIt) {
    // Runs the same checks for a run that stops at its next check and for one that stops at once.
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "the run stops at once" : "the run stops at its next check");
        runsStopAtOnce = atOnce;
        // make() only appends to runs, so it is cleared here to keep runs[0] this pass's run.
        runs.clear();
        make({});
        view->nameField()->setText(u"HK"_s);
        // The name is set on both the field and the model, so Start is on before the click.
        model->setName(u"HK"_s);
        click(view->startButton());
        ASSERT_EQ(runs.size(), 1);
        EXPECT_FALSE(view->stopButton()->isHidden());
        click(view->stopButton());
        EXPECT_TRUE(runs[0]->cancelled);
        // Until the run notices the stop, the view shows its stopping text and the model still
        // runs.
        if (!atOnce) {
            EXPECT_EQ(view->statusLine(), u"正在停止…"_s);
            EXPECT_EQ(view->footerStatus(), u"正在停止…"_s);
            EXPECT_TRUE(model->running());
            runs[0]->noticeStop();
        }
        // The run's own final status is never covered by the stop's.
        EXPECT_FALSE(model->running());
        EXPECT_EQ(view->footerStatus(), u"已停止 · 部分结果已保存"_s);
        EXPECT_EQ(view->statusLine(), u"已停止 / 结果不完整"_s);
        EXPECT_EQ(view->dotColor(), Theme::NodeScore::orange());
        EXPECT_EQ(view->overallRow()->scoreText(), u"—"_s);
        EXPECT_TRUE(view->progressBar()->isHidden());
        EXPECT_FALSE(view->stopButton()->isEnabled());
    }
}

TEST_F(NodeScoreViewTests, HistoryRowsShowDatesTotalsAndTheShownRun) {
    make(NodeScoreFixture::history());
    const QList<NodeScoreListRow *> rows = view->history()->rows();
    ASSERT_EQ(rows.size(), 3);
    auto texts = [](QWidget *row) {
        QStringList list;
        for (const QLabel *label : row->findChildren<QLabel *>())
            list.append(label->text());
        return list;
    };
    // The newest run comes first, with date, time and total, and is highlighted as the one shown.
    EXPECT_EQ(texts(rows[0]), (QStringList{u"12月12日 09:30"_s, u"8.7"_s}));
    EXPECT_EQ(texts(rows[2]), (QStringList{u"日期未留存"_s, u"6.5"_s}));
    EXPECT_TRUE(rows[0]->highlighted());

    // Choosing an older run shows it; the ranking still tints its node.
    click(rows[1]);
    // The click re-chooses the run, so the test waits until the history rows show the second row
    // highlighted.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->history()->rows().size() == 3 && view->history()->rows()[1]->highlighted(); }));
    EXPECT_EQ(view->overallRow()->scoreText(), u"6.5"_s);
    // indexOf gives −1 when the name is missing, which the assertion catches.
    const int hkRow = static_cast<int>(rankingNames().indexOf(hk));
    ASSERT_GE(hkRow, 0);
    EXPECT_TRUE(view->ranking()->rows()[hkRow]->highlighted());

    // Old records: the date without time and "旧记录".
    model->choose(NodeScoreFixture::history()[2]);
    ASSERT_EQ(view->history()->rows().size(), 1);
    EXPECT_EQ(texts(view->history()->rows()[0]), (QStringList{u"2026年11月1日"_s, u"旧记录"_s}));
}

TEST_F(NodeScoreViewTests, RankingRowsSortAndAct) {
    make(NodeScoreFixture::history());
    // A stopped run and the old records have no overall key: they follow, by name.
    EXPECT_EQ(rankingNames(), (QStringList{hk, jp, u"新加坡 SG-02"_s, u"洛杉矶 LA-07"_s}));
    // Columns run rank, name, overall, two scores, download and run count.
    EXPECT_EQ(view->ranking()->cellTexts(0), (QStringList{u"1"_s, hk, u"8.7"_s, u"9.2"_s, u"3.90 MB/s"_s, u"2 次"_s}));
    EXPECT_EQ(view->ranking()->cellTexts(1).mid(2), (QStringList{u"—"_s, u"8.1"_s, u"未测"_s, u"1 次"_s}));
    EXPECT_EQ(view->ranking()->cellTexts(2).mid(2), (QStringList{u"旧 7.3"_s, u"7.5"_s, u"6.25 MB/s"_s, u"1 次"_s}));
    EXPECT_EQ(view->ranking()->cellTexts(3).mid(2), (QStringList{u"待复测"_s, u"5.5"_s, u"未测"_s, u"0 次"_s}));

    // The picker re-sorts at once and the ranks start again from 1.
    view->sortPicker()->setCurrentIndex(2);
    Q_EMIT view->sortPicker()->activated(2);
    EXPECT_EQ(model->sort(), 2);
    EXPECT_EQ(rankingNames(), (QStringList{u"新加坡 SG-02"_s, hk, jp, u"洛杉矶 LA-07"_s}));
    EXPECT_EQ(view->ranking()->cellTexts(0).first(), u"1"_s);
    EXPECT_EQ(view->ranking()->cellTexts(2).first(), u"3"_s);

    // A click on a row shows that node's newest run.
    click(view->ranking()->rows()[2]);
    EXPECT_EQ(view->shownName(), jp);
    EXPECT_EQ(model->name(), jp);

    // Test again: the node becomes the typed name and a run starts; while it runs the actions are
    // off and row clicks do nothing.
    auto *again = view->ranking()->rows()[1]->findChild<QPushButton *>(u"testAgain"_s);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->accessibleName(), u"重新测试 "_s + hk);
    again->click();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(model->current()->name, hk);
    EXPECT_EQ(view->nameField()->text(), hk);
    for (NodeScoreListRow *row : view->ranking()->rows())
        EXPECT_FALSE(row->findChild<QWidget *>(u"rankingActions"_s)->isEnabled());
    // During a run a row click changes nothing, so the shown node stays the one under test.
    click(view->ranking()->rows()[2]);
    EXPECT_EQ(view->shownName(), hk);
    EXPECT_FALSE(view->history()->rows().first()->isEnabled());
}

TEST_F(NodeScoreViewTests, TheDeleteAlertCountsEveryRunAndOnlyItsDeleteButtonDeletes) {
    make(NodeScoreFixture::history());
    auto deleteButton = [this](const QString &name) {
        const int row = static_cast<int>(rankingNames().indexOf(name));
        // Null when the name is not in the ranking, as after the delete case.
        return row < 0 ? nullptr : view->ranking()->rows()[row]->findChild<QPushButton *>(u"deleteNode"_s);
    };
    struct Case {
        const char *label;
        std::function<void(QMessageBox &)> answer;
        bool deleted;
    };
    const Case cases[] = {
        {"cancel", [](QMessageBox &box) { box.buttons()[0]->click(); }, false},
        {"escape", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"closed", [](QMessageBox &box) { box.close(); }, false},
        {"delete",
         [](QMessageBox &box) {
             // Only the button labelled with the delete text is clicked.
             for (QAbstractButton *button : box.buttons())
                 if (button->text() == u"删除"_s) button->click();
         },
         true},
    };
    // The node stays through the first three cases, so each pass finds its button again; only the
    // last one removes it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QPushButton *remove = deleteButton(hk);
        ASSERT_TRUE(remove);
        EXPECT_EQ(remove->accessibleName(), u"删除 "_s + hk);
        remove->click();
        // deletion() names the node while its alert is open and is cleared by any answer.
        ASSERT_EQ(view->deletion(), hk);
        QMessageBox *alert = view->deleteAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), u"删除历史节点？"_s);
        // Three runs, one without a kept date, against "2 次" in the table.
        EXPECT_EQ(alert->informativeText(), NodeScoreTexts::deleteMessage(model->records(), hk));
        EXPECT_TRUE(alert->informativeText().contains(u"”的全部 3 条记录"_s));
        c.answer(*alert);
        EXPECT_EQ(view->deletion(), std::nullopt);
        // The alert goes away after the event loop runs, so the test waits for it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->deleteAlert(); }));
        EXPECT_EQ(rankingNames().contains(hk), !c.deleted);
    }
    // Only the delete case moves records out, leaving one file in the deleted folder.
    EXPECT_EQ(QDir(folder + u"/deleted-node-tests"_s).entryList(QDir::Files).size(), 1);
    // The deleted node is no longer the one shown.
    EXPECT_NE(view->shownName(), hk);
}

TEST_F(NodeScoreViewTests, TheDetailsSheetShowsTheShownRunsEvidence) {
    make({});
    view->detailsButton()->click();
    EXPECT_TRUE(view->details());
    NodeScoreDetailsSheet *sheet = view->detailsSheet();
    ASSERT_TRUE(sheet);
    // The sheet opens at a fixed 720×480.
    EXPECT_EQ(sheet->size(), QSize(720, 480));
    // With no run, the sheet shows its placeholder and missing-item sections.
    EXPECT_TRUE(sheet->text().contains(u"仅留档。\n\n暂无\n\n缺项"_s));
    sheet->closeButton()->click();
    EXPECT_FALSE(view->details());

    // Open during a run, it follows the evidence as it comes in.
    model->setName(u"HK"_s);
    view->startButton()->click();
    view->detailsButton()->click();
    // New evidence on the current record reaches the sheet that is already open.
    model->updateCurrent([](NodeScore &record) { record.evidence += u"出口：203.0.113.7\n"_s; });
    EXPECT_TRUE(sheet->text().contains(u"仅留档。\n\n出口：203.0.113.7\n"_s));
    // reject() closes the sheet as its close button does.
    sheet->reject();
    EXPECT_FALSE(view->details());
}

TEST_F(NodeScoreViewTests, TheProbesViewLiesHiddenBehindTheContentDuringTheVideoStep) {
    make({});
    model->setName(u"HK"_s);
    view->startButton()->click();
    view->resize(1120, 760);
    // Shown, so the visibility and childAt checks below see real geometry.
    view->show();
    // Setting the probe makes the view ask videoSurface for its widget and reparent it into
    // videoSlot.
    model->setVideo(&probe_);
    ASSERT_EQ(surface->parentWidget(), view->videoSlot());
    EXPECT_TRUE(surface->isVisible());
    EXPECT_EQ(view->videoSlot()->geometry(), QRect(0, 0, 285, 210));
    EXPECT_TRUE(surface->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Whatever is at its corner belongs to the content, which covers it.
    QWidget *top = view->childAt(20, 20);
    ASSERT_TRUE(top);
    EXPECT_FALSE(surface->isAncestorOf(top) || top == surface.get() || top == view->videoSlot());

    // Clearing the probe takes the surface back out of the slot and hides the slot.
    model->setVideo(nullptr);
    EXPECT_EQ(surface->parentWidget(), nullptr) << "the slot is removed and the view left to its page";
    EXPECT_FALSE(view->videoSlot()->isVisible());
}

} // namespace
