/*
 * Drives UpdateFeature end to end against a loopback release server: the launch offer,
 * once-per-version automatic checks, manual checks, failure alerts and logging, the download page
 * and quitting. FlowRig owns the release server, an installed prefix, an in-memory store, a manual
 * scheduler whose time moves only on advance(), the update controller, scripted alerts and
 * recorded links, and it builds the installer and the feature from them. ScriptedAlerts answers
 * synchronously from a queue, so each test sets its answers before acting. Network and install
 * work ends asynchronously, so tests pump events with qWaitFor until alerts arrive or both
 * in-flight flags clear.
 */
#include "BrindleApp/Updates/UpdateFeature.h"

#include "BrindleApp/Updates/UpdateTexts.h"

#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUpdate/UpdateOutcome.h"
#include "CaughtLog.h"
#include "ManualScheduler.h"
#include "ReferenceImage.h"
#include "ReleaseServer.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct Alert {
    UpdateAlerts::Style style;
    QString message;
    QString informative;
    QStringList buttons;
};

// Records every alert and answers with the next scripted choice (0 when none is left).
class ScriptedAlerts final : public UpdateAlerts {
public:
    void ask(Style style, const QString &message, const QString &informative, const QStringList &buttons,
             Answered answered) override {
        shown.append({style, message, informative, buttons});
        // The hook runs after the alert is recorded and before it is answered, so shown.size()
        // already counts this alert.
        if (onAsk) onAsk();
        // With the queue empty every alert is answered 0, which on an offer is "Update Now"; that
        // is how the first test installs without scripting anything.
        const int answer = answers.isEmpty() ? 0 : answers.takeFirst();
        if (answered) answered(answer);
    }
    QList<Alert> shown;
    QList<int> answers;
    std::function<void()> onAsk;
};

class RecordingLinks final : public LinkOpener {
public:
    // The URL is recorded even when opens is false, so tests can check what was attempted.
    bool open(const QUrl &url) override {
        opened.append(url);
        return opens;
    }
    QList<QUrl> opened;
    bool opens = true; // false: the desktop has nothing that opens it
};

struct FlowRig {
    // `shownBy`: the alerts the user sees instead of the scripted ones.
    explicit FlowRig(AppLanguage language = AppLanguage::english, bool hasKey = true, UpdateAlerts *shownBy = nullptr) {
        // The outcome file sits inside the prefix directory; tests that write that same path
        // before start() have it reported at launch.
        const UpdateInstallLocations where{prefix.program(), prefix.path(), prefix.waiter(), prefix.temporary.path(),
                                           prefix.dir.filePath(QStringLiteral("outcome.json"))};
        // The installer gets the test's key so it accepts the server's signature. Its start
        // callback only counts start requests and reports success.
        installer = std::make_unique<AutomaticUpdateInstaller>(
            AutomaticUpdateInstaller::Collaborators{releases.settings(),
                                                    releases.key.publicKey(),
                                                    where,
                                                    77,
                                                    [this](const QString &, const QStringList &) {
                                                        ++waiterStarts;
                                                        return true;
                                                    },
                                                    {},
                                                    {},
                                                    {}});
        // With shownBy set, alerts go there instead of to the scripted alerts, so waitForAlerts,
        // which counts alerts.shown, cannot observe them.
        feature = std::make_unique<UpdateFeature>(UpdateFeature::Collaborators{
            store, scheduler, controller, *installer, shownBy ? *shownBy : alerts, links, language,
            SemanticVersion{1, 0, 0}, hasKey, where.outcomeFile, [this] { ++terminations; }});
    }
    bool waitForAlerts(qsizetype count) {
        return QTest::qWaitFor([&] { return alerts.shown.size() >= count; }, 30000);
    }
    bool waitForIdle() {
        // Idle means that neither a check nor an install is in flight.
        return QTest::qWaitFor([&] { return !feature->isUpdateCheckInFlight() && !feature->isUpdateInstallInFlight(); },
                               30000);
    }

    ReleaseServer releases;
    InstalledPrefix prefix;
    InMemorySettingsStore store;
    ManualScheduler scheduler;
    // The controller reads store, scheduler and releases, all declared above it; it relies on
    // declaration order.
    GitHubUpdateController controller{store, scheduler, releases.settings()};
    ScriptedAlerts alerts;
    RecordingLinks links;
    std::unique_ptr<AutomaticUpdateInstaller> installer;
    // The feature is declared after everything it references, so it is destroyed first.
    std::unique_ptr<UpdateFeature> feature;
    int waiterStarts = 0;
    int terminations = 0;
};
} // namespace

TEST(UpdateFeatureTest, LaunchCheckOffersTheReleaseAndConsentInstallsAndQuits) {
    FlowRig rig;
    // No answers are scripted, so the offer is answered 0, "Update Now".
    rig.feature->start();
    ASSERT_TRUE(rig.waitForAlerts(1));
    const Alert &offer = rig.alerts.shown[0];
    EXPECT_EQ(offer.message, "Version 1.2.3 Is Available");
    EXPECT_EQ(offer.informative, "View the release notes on GitHub.");
    EXPECT_EQ(offer.buttons, (QStringList{"Update Now", "Later"}));
    EXPECT_EQ(rig.feature->lastPromptedVersion().value(), "1.2.3");
    // One termination, one waiter start and no second alert mean the install succeeded and asked
    // the application to quit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.terminations == 1; }, 30000));
    EXPECT_EQ(rig.waiterStarts, 1);
    EXPECT_EQ(rig.alerts.shown.size(), 1);
    EXPECT_FALSE(rig.feature->isUpdateInstallInFlight());
    rig.feature->stop();
}

TEST(UpdateFeatureTest, EachVersionIsOfferedOnceByAutomaticChecks) {
    FlowRig rig;
    rig.alerts.answers = {1}; // "Later"
    rig.feature->start();
    ASSERT_TRUE(rig.waitForAlerts(1));
    ASSERT_TRUE(rig.waitForIdle());
    // The request count after the launch check is the baseline for seeing whether later checks
    // reach the server.
    const qsizetype requests = rig.releases.server.requests().size();

    // Ten minutes later the hourly rule has nothing to do: not even the flag is set.
    rig.scheduler.advance(600);
    EXPECT_FALSE(rig.feature->isUpdateCheckInFlight());
    // A day later the check runs and finds the same version: silent.
    rig.scheduler.advance(UpdateFeature::checkInterval * 24);
    // A new request proves the daily check ran; the unchanged alert count then shows that a
    // version already prompted stays silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.releases.server.requests().size() > requests; }, 30000));
    ASSERT_TRUE(rig.waitForIdle());
    EXPECT_EQ(rig.alerts.shown.size(), 1);

    // A manual check shows the known release at once, without asking the network.
    const qsizetype before = rig.releases.server.requests().size();
    rig.alerts.answers = {1};
    // The manual check answers synchronously, so the alert count is already 2 on the next line
    // without any event processing.
    rig.feature->checkForUpdatesManually();
    EXPECT_EQ(rig.alerts.shown.size(), 2);
    EXPECT_EQ(rig.releases.server.requests().size(), before);
    rig.feature->stop();
}

TEST(UpdateFeatureTest, ManualChecksSayWhatHappened) {
    FlowRig rig(AppLanguage::simplifiedChinese);
    // Two in quick succession: the second says a check is running and starts nothing.
    rig.releases.latestBody = rig.releases.releaseJson(QString(601, QChar(0x4E2D)));
    rig.alerts.answers = {1};
    rig.feature->checkForUpdatesManually();
    rig.feature->checkForUpdatesManually();
    // The only alert so far comes from the second press, which reports that a check is running;
    // the first press stays silent until its request ends.
    ASSERT_EQ(rig.alerts.shown.size(), 1);
    EXPECT_EQ(rig.alerts.shown[0].message, "正在检查更新，请稍候。");
    ASSERT_TRUE(rig.waitForAlerts(2));
    EXPECT_EQ(rig.alerts.shown[1].message, "发现新版本 1.2.3");
    EXPECT_EQ(rig.alerts.shown[1].informative, QString(600, QChar(0x4E2D)) + QStringLiteral("…"));
    // Both presses together sent a single request.
    EXPECT_EQ(rig.releases.server.requests().size(), 1);

    // A failure says why, under the usual text.
    FlowRig failing(AppLanguage::simplifiedChinese);
    // With a 500 status, the informative text names that status under the usual failure message.
    failing.releases.latestStatus = 500;
    failing.feature->checkForUpdatesManually();
    ASSERT_TRUE(failing.waitForAlerts(1));
    EXPECT_EQ(failing.alerts.shown[0].message, "检查更新失败，请稍后重试。");
    EXPECT_EQ(failing.alerts.shown[0].informative, "GitHub 返回了 HTTP 状态 500。");

    FlowRig current;
    // Rewriting the tag to v1.0.0 matches the feature's own SemanticVersion{1, 0, 0}, so the check
    // reports up to date.
    current.releases.latestBody = current.releases.releaseJson().replace("v1.2.3", "v1.0.0");
    current.feature->checkForUpdatesManually();
    ASSERT_TRUE(current.waitForAlerts(1));
    EXPECT_EQ(current.alerts.shown[0].message, "Brindle Is Up to Date");
}

// A press while the launch or hourly check runs is answered when that check ends, whatever it
// found, and only once.
TEST(UpdateFeatureTest, APressDuringAnAutomaticCheckIsAnsweredWhenItEnds) {
    struct Case {
        const char *what;
        std::function<void(FlowRig &)> serve;
        QString message;
        QString informative;
    };
    const std::vector<Case> cases = {
        {"up to date",
         [](FlowRig &rig) { rig.releases.latestBody = rig.releases.releaseJson().replace("v1.2.3", "v1.0.0"); },
         "Brindle Is Up to Date", ""},
        {"failed", [](FlowRig &rig) { rig.releases.latestStatus = 500; }, "The update check failed. Try again later.",
         "GitHub answered with HTTP status 500."},
        {"a release the launch check offered already", [](FlowRig &) {}, "Version 1.2.3 Is Available",
         "View the release notes on GitHub."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlowRig rig;
        c.serve(rig);
        // Offered before: the launch check alone would stay silent about it.
        rig.store.setValue(UpdateFeature::lastPromptedVersionKey, QStringLiteral("1.2.3"));
        // 0 dismisses the "please wait" notice and 1 declines the offer in the third case; with
        // one button the 1 goes unused.
        rig.alerts.answers = {0, 1};
        rig.feature->start(); // the launch check runs
        // start() sets the launch check in flight before returning, which is what lets the press
        // land during it.
        ASSERT_TRUE(rig.feature->isUpdateCheckInFlight());
        rig.feature->checkForUpdatesManually();
        ASSERT_EQ(rig.alerts.shown.size(), 1);
        EXPECT_EQ(rig.alerts.shown[0].message, "Checking for updates. Please wait.");
        ASSERT_TRUE(rig.waitForAlerts(2));
        ASSERT_TRUE(rig.waitForIdle());
        // One more event turn after idle gives a duplicate answer a chance to appear, so the size
        // check proves the press was answered only once.
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.alerts.shown.size(), 2);
        EXPECT_EQ(rig.alerts.shown[1].message, c.message);
        EXPECT_EQ(rig.alerts.shown[1].informative, c.informative);
        EXPECT_EQ(rig.releases.server.requests().size(), 1) << "the press asked nothing itself";
        rig.feature->stop();
    }
}

TEST(UpdateFeatureTest, FailedInstallOffersTheReleasePageAndKeepsRunning) {
    FlowRig rig;
    rig.releases.archiveStatus = 404;
    rig.alerts.answers = {0, 0}; // "Update Now", then "Open Download Page"
    rig.feature->checkForUpdatesManually();
    ASSERT_TRUE(rig.waitForAlerts(2));
    EXPECT_EQ(rig.alerts.shown[1].style, UpdateAlerts::Style::warning);
    EXPECT_EQ(rig.alerts.shown[1].message, "Automatic Update Failed");
    EXPECT_EQ(rig.links.opened, QList<QUrl>{QUrl(rig.releases.releasePage())});
    EXPECT_EQ(rig.terminations, 0);
    EXPECT_FALSE(rig.feature->isUpdateInstallInFlight());

    // With the install running, the about page's check says so.
    FlowRig busy;
    // The hook fires on the first alert, the offer, and queues a second press. That press runs
    // after the offer is answered 0, so the install is already underway.
    busy.alerts.onAsk = [&busy] {
        if (busy.alerts.shown.size() == 1)
            QMetaObject::invokeMethod(
                qApp, [&busy] { busy.feature->checkForUpdatesManually(); }, Qt::QueuedConnection);
    };
    busy.feature->checkForUpdatesManually();
    ASSERT_TRUE(busy.waitForAlerts(2));
    EXPECT_EQ(busy.alerts.shown[1].message, "Downloading and verifying update…");
    // Once the install finishes, the application still quits once, so the second press did not
    // disturb it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy.terminations == 1; }, 30000));
}

// Whatever stopped it, the user reads why under the usual text, and the log has it once.
TEST(UpdateFeatureTest, AFailedUpdateSaysWhyInTheAlertAndTheLogOnce) {
    const QString unchanged = QStringLiteral("The installed version was not changed. Try again later or download the "
                                             "update manually from GitHub.\n\n");
    const QString unchangedChinese =
        QStringLiteral("旧版本没有被更改。你可以稍后重试，或前往 GitHub 手动下载安装。\n\n");
    struct Case {
        const char *what;
        AppLanguage language;
        std::function<void(FlowRig &)> change; // none: the outcome found at launch
        UpdateOutcome outcome;
        QString shown;
        QString logged;
    };
    // Each failing reason is prefixed by the "unchanged" paragraph, except the case where the new
    // version is installed but would not start. The log always carries the English reason, with
    // root's detail added in parentheses.
    const std::vector<Case> cases = {
        {"download answered 404",
         AppLanguage::english,
         [](FlowRig &rig) { rig.releases.archiveStatus = 404; },
         {},
         unchanged + QStringLiteral("The update package or its signature did not download."),
         QStringLiteral("The update package or its signature did not download.")},
        {"signed by another key",
         AppLanguage::simplifiedChinese,
         [](FlowRig &rig) {
             TestSigningKey stranger;
             rig.releases.signature = stranger.sign(rig.releases.archive);
         },
         {},
         unchangedChinese + QStringLiteral("下载的更新包签名无效。"),
         QStringLiteral("The downloaded package's signature is not valid.")},
        {"waiter rolled back",
         AppLanguage::english,
         {},
         {"1.2.3", 72},
         unchanged +
             QStringLiteral("The new files could not be put in place or started, so the old ones were put back."),
         QStringLiteral("The new files could not be put in place or started, so the old ones were put back.")},
        {"application never quit",
         AppLanguage::simplifiedChinese,
         {},
         {"1.2.3", 70},
         unchangedChinese + QStringLiteral("Varnel 没有在 30 秒内退出。"),
         QStringLiteral("Varnel did not quit within 30 seconds.")},
        {"root installed it but it would not start",
         AppLanguage::english,
         {},
         {"1.2.3", 73},
         QStringLiteral("The new version is installed, but it could not be started. Open Varnel yourself."),
         QStringLiteral("The new version is installed, but it could not be started. Open Varnel yourself.")},
        // Root refused it after the last run began to quit.
        {"root refused it",
         AppLanguage::english,
         {},
         UpdateOutcome::refusedByRoot("1.2.3", 5, "Refused the update: could not copy in the package"),
         unchanged + QStringLiteral("The administrator step could not copy the downloaded package or its signature."),
         QStringLiteral("The administrator step could not copy the downloaded package or its signature. (Refused the "
                        "update: could not copy in the package)")},
        {"root ended with a status of its own",
         AppLanguage::simplifiedChinese,
         {},
         UpdateOutcome::refusedByRoot("1.2.3", 64, "Cannot install as root: not installed under <prefix>/lib/brindle"),
         unchangedChinese + QStringLiteral("管理员权限下的更新程序没有完成更新。\nexit status 64: Cannot "
                                           "install as root: not installed under <prefix>/lib/brindle"),
         QStringLiteral("The administrator step ended without installing the update. (exit status 64: "
                        "Cannot install as root: not installed under <prefix>/lib/brindle)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CaughtLog caught(QStringLiteral("brindle.*=true"));
        // Cases with a change run with a key and a manual check. Cases without one have no key, so
        // start() checks nothing and the only alert is the outcome report.
        FlowRig rig(c.language, static_cast<bool>(c.change));
        if (c.change) {
            c.change(rig);
            rig.alerts.answers = {0, 1}; // "Update Now", then "Later"
            rig.feature->checkForUpdatesManually();
        } else {
            // The outcome goes to the same path that FlowRig gave the feature as outcomeFile.
            ASSERT_TRUE(UpdateOutcome::write(rig.prefix.dir.filePath(QStringLiteral("outcome.json")), c.outcome));
            rig.feature->start();
        }
        // A manual check shows the offer and then the failure; a launch report shows the failure
        // alone.
        const qsizetype alerts = c.change ? 2 : 1;
        ASSERT_TRUE(rig.waitForAlerts(alerts));
        ASSERT_TRUE(rig.waitForIdle());
        const Alert &failed = rig.alerts.shown[alerts - 1];
        EXPECT_EQ(failed.style, UpdateAlerts::Style::warning);
        EXPECT_EQ(failed.informative, c.shown);
        EXPECT_EQ(rig.alerts.shown.size(), alerts);
        // Exactly one captured line shows that the failure is logged once, in English, whatever
        // the alert's language.
        EXPECT_EQ(caught.lines(), QStringList{QStringLiteral("brindle.update Automatic update failed: ") + c.logged});
        // No BrindleUpdate-* directory may remain in the temporary directory after a failure.
        EXPECT_TRUE(
            QDir(rig.prefix.temporary.path()).entryList({QStringLiteral("BrindleUpdate-*")}, QDir::Dirs).isEmpty());
        rig.feature->stop();
    }
}

namespace {
// Rows of `picture` inside `area` that hold ink (a pixel far from the top-left background),
// grouped into blocks parted by at least `gap` empty rows: the paragraphs a label drew.
QList<std::pair<int, int>> inkBlocks(const QImage &picture, const QRect &area, int gap) {
    // Every pixel is compared with the top-left one, so the area must start on background.
    const QRgb background = picture.pixel(area.topLeft());
    QList<std::pair<int, int>> blocks;
    // blank starts at gap, so the first ink row always opens a block.
    int blank = gap;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = ReferenceImage::channelDistance(picture.pixel(x, y), background) > 96;
        if (!ink) {
            ++blank;
            continue;
        }
        // With gap 8, ink rows 0–9, then 4 blank rows, then ink again stay one block; 8 or more
        // blank rows start a second block.
        if (blank >= gap) blocks.append({y, y});
        blocks.last().second = y;
        blank = 0;
    }
    return blocks;
}
} // namespace

TEST(UpdateFeatureTest, TheFailureAlertShowsItsReasonWhole) {
    struct Case {
        AppLanguage language;
        std::function<void(FlowRig &)> fail; // none: the waiter's outcome found at launch
        QString reason;
        const char *picture;
    };
    const Case cases[] = {
        {AppLanguage::simplifiedChinese,
         [](FlowRig &rig) {
             TestSigningKey stranger;
             rig.releases.signature = stranger.sign(rig.releases.archive);
         },
         QStringLiteral("下载的更新包签名无效。"), "failure-alert-zh.png"},
        {AppLanguage::english,
         {},
         QStringLiteral("The new files could not be put in place or started, so the old ones were put back."),
         "failure-alert-en.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        MessageBoxUpdateAlerts boxes;
        // Real message boxes are used here, so the test drives them with its own timer rather than
        // with waitForAlerts.
        FlowRig rig(c.language, static_cast<bool>(c.fail), &boxes);
        const QString title = UpdateTexts::automaticUpdateFailed(c.language);
        // The offer is taken; the failure is photographed and put away with "Later".
        QImage picture;
        QRect reasonArea;
        QString informative;
        int lineHeight = 0;
        bool failureSeen = false;
        QTimer answerer;
        answerer.setInterval(10);
        // Every 10 ms the slot looks for a visible modal box. Boxes other than the failure are
        // accepted with their default button; the failure is measured, photographed and closed
        // with "Later".
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            const QList<QAbstractButton *> buttons = box->buttons();
            if (box->text() != title) return box->defaultButton()->click();
            // This is the object name that QMessageBox gives its informative-text label.
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
            if (label) {
                informative = label->text();
                // Mapping into box coordinates puts reasonArea in the same frame as the grabbed
                // picture.
                reasonArea = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
                lineHeight = label->fontMetrics().height();
                // A label shorter than heightForWidth at its width would clip its wrapped text.
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << "the label is shorter than its text";
                EXPECT_TRUE(box->rect().contains(reasonArea));
            }
            // ARGB32 gives inkBlocks uniform pixel values to compare.
            picture = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            failureSeen = true;
            for (QAbstractButton *button : buttons)
                if (button->text() == UpdateTexts::later(c.language)) return button->click();
        });
        answerer.start();
        if (c.fail) {
            c.fail(rig);
            rig.feature->checkForUpdatesManually();
        } else {
            ASSERT_TRUE(UpdateOutcome::write(rig.prefix.dir.filePath(QStringLiteral("outcome.json")),
                                             UpdateOutcome{QStringLiteral("1.2.3"), 72}));
            rig.feature->start();
        }
        // The wait also requires that no modal box remains, which ensures that "Later" actually
        // closed the failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return failureSeen && !QApplication::activeModalWidget(); }, 30000));
        ASSERT_TRUE(rig.waitForIdle());
        answerer.stop();
        EXPECT_TRUE(informative.endsWith(QStringLiteral("\n\n") + c.reason)) << informative.toStdString();
        EXPECT_TRUE(rig.links.opened.isEmpty()) << "\"Later\" opens nothing";
        // Two paragraphs drawn, the reason the second, its last row clear of the label's edge.
        const auto blocks = inkBlocks(picture, reasonArea, lineHeight / 2);
        ASSERT_EQ(blocks.size(), 2) << "the reason is not drawn apart from what to do";
        EXPECT_GE(blocks[1].second - blocks[1].first + 1, lineHeight / 2);
        // A last ink row strictly above the label's bottom edge means the reason's final line is
        // not cut off.
        EXPECT_LT(blocks[1].second, reasonArea.bottom()) << "the reason line is cut";
        ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Updates/") + c.picture,
                                      QStringLiteral(BRINDLE_TEST_BINARY_DIR "/actual-") + c.picture);
        rig.feature->stop();
    }
}

TEST(UpdateFeatureTest, APageTheDesktopCannotOpenIsSaid) {
    struct Case {
        AppLanguage language;
        QString message;
        QString button;
    };
    for (const Case &c : {Case{AppLanguage::english, "Could not open the update page. Try again later.", "Got It"},
                          Case{AppLanguage::simplifiedChinese, "无法打开更新页面，请稍后重试。", "知道了"}}) {
        SCOPED_TRACE(c.message.toStdString());
        FlowRig rig(c.language);
        rig.releases.archiveStatus = 404;
        // The link opener refuses, so after "Open Download Page" the feature must report that it
        // could not open the page.
        rig.links.opens = false;
        rig.alerts.answers = {0, 0, 0}; // "Update Now", then "Open Download Page", then the notice
        rig.feature->checkForUpdatesManually();
        ASSERT_TRUE(rig.waitForAlerts(3));
        EXPECT_EQ(rig.links.opened, QList<QUrl>{QUrl(rig.releases.releasePage())});
        const Alert &notice = rig.alerts.shown[2];
        // The notice is informational, has no informative text and has a single acknowledgement
        // button.
        EXPECT_EQ(notice.style, UpdateAlerts::Style::informational);
        EXPECT_EQ(notice.message, c.message);
        EXPECT_EQ(notice.informative, QString());
        EXPECT_EQ(notice.buttons, QStringList{c.button});
        rig.feature->stop();
    }
}

TEST(UpdateFeatureTest, ABuildWithoutAKeyNeverChecksAndSaysSo) {
    FlowRig rig(AppLanguage::english, false);
    rig.feature->start();
    // Without a key, start() arms no scheduler timer, so advancing 48 check intervals triggers
    // nothing.
    EXPECT_EQ(rig.scheduler.activeTimerCount(), 0);
    rig.scheduler.advance(UpdateFeature::checkInterval * 48);
    rig.feature->checkForUpdatesManually();
    ASSERT_EQ(rig.alerts.shown.size(), 1);
    EXPECT_EQ(rig.alerts.shown[0].informative, rig.feature->updateLine());
    EXPECT_TRUE(rig.feature->updateLine().contains(QStringLiteral("no update signing key")));
    // The server saw no request at all, from the launch or from the press.
    EXPECT_TRUE(rig.releases.server.requests().isEmpty());
    rig.feature->stop();
}

TEST(UpdateFeatureTest, NextLaunchReportsAFailedUpdateOnce) {
    // No key is needed for this: the launch still reports the outcome it finds.
    FlowRig rig(AppLanguage::english, false);
    ASSERT_TRUE(UpdateOutcome::write(rig.prefix.dir.filePath(QStringLiteral("outcome.json")),
                                     UpdateOutcome{QStringLiteral("1.2.3"), 72}));
    rig.feature->start();
    ASSERT_TRUE(rig.waitForAlerts(1));
    EXPECT_EQ(rig.alerts.shown[0].message, "Automatic Update Failed");
    rig.feature->stop();
    // Deleting the outcome file after reporting keeps the next launch from reporting it again.
    EXPECT_FALSE(QFileInfo::exists(rig.prefix.dir.filePath(QStringLiteral("outcome.json"))));
}

TEST(UpdateFeatureTest, QuittingEndsChecksAndInstallsQuietly) {
    FlowRig checking;
    checking.feature->checkForUpdatesManually();
    // Stopping right after the press ends the check before it can report.
    checking.feature->stop();
    QCoreApplication::processEvents();
    // The extra event turn lets a late reply show up, so an empty list proves the check ended
    // quietly.
    EXPECT_TRUE(checking.alerts.shown.isEmpty());

    FlowRig installing;
    // The stop is queued, so it runs after the offer is answered 0 and lands while the download
    // runs.
    installing.alerts.onAsk = [&installing] {
        // Quit while the download runs, right after "Update Now".
        QMetaObject::invokeMethod(
            qApp, [&installing] { installing.feature->stop(); }, Qt::QueuedConnection);
    };
    installing.feature->checkForUpdatesManually();
    ASSERT_TRUE(installing.waitForAlerts(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !installing.installer->isInstalling(); }, 30000));
    QCoreApplication::processEvents();
    // One alert and no termination show that the stopped install neither reported a failure nor
    // quit the application.
    EXPECT_EQ(installing.alerts.shown.size(), 1);
    EXPECT_EQ(installing.terminations, 0);
    // The download's BrindleUpdate-* working directory is removed after the stop as well.
    EXPECT_TRUE(
        QDir(installing.prefix.temporary.path()).entryList({QStringLiteral("BrindleUpdate-*")}, QDir::Dirs).isEmpty());
}
