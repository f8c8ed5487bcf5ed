/*
 * Checks the reset-forecast section of the status panel at three levels. The first level is the
 * ResetForecastTexts helpers, which turn a calendar cache, a failure flag and the current time
 * into a sync label, a warning flag and a help detail. The second is the ResetCalendarCard widget,
 * whose colour, help text and enabled state follow the event it is given. The third is the full
 * StatusPanelView, where clicks on the section's links and card must leave only through the
 * recorded surface actions. All tests share one fixed instant t, so the thresholds can be checked
 * to the second.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/Sections/ResetForecastSection.h"
#include "BrindleUI/Panel/Sections/SectionTextButton.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// 2026-09-22 13:01 UTC.
const Date t = Date::fromSecondsSince1970(1790082060);
// Both languages are built once so each table row checks the English and Chinese text side by
// side.
const AppText english{AppLanguage::english};
const AppText chinese{AppLanguage::simplifiedChinese};

// Only the feed's checkedAt is set. Passing nullopt gives a cache that exists but was never
// verified, which is a different case from having no cache at all.
std::optional<CodexResetCache> calendarCheckedAt(std::optional<Date> checkedAt) {
    CodexResetCache cache;
    cache.feed.checkedAt = checkedAt;
    return cache;
}

// Builds an event created at t with fixed ids. withPost decides whether it carries a post, and the
// card tests use that to switch clickability. The post URL is built from the standard settings'
// social account, so it points at the account the section itself uses.
CodexResetEvent event(CodexResetEventKind type, CodexResetEventStatus status, bool withPost) {
    CodexResetEvent e;
    e.id = QStringLiteral("e");
    e.type = type;
    e.status = status;
    e.createdAt = t;
    if (withPost) {
        CodexResetPost post;
        post.id = QStringLiteral("p");
        post.publishedAt = t;
        post.text = QStringLiteral("中文原帖");
        post.originalText = QStringLiteral("Original post");
        post.url = QStringLiteral("https://x.com/") + ResetCalendarSettings::standard().socialAccount +
                   QStringLiteral("/status/123");
        e.posts << post;
    }
    return e;
}

} // namespace

// The same table feeds syncText in both languages and syncTextIsWarning, so the label and the
// warning state are held to the same cases.
TEST(ResetForecastSectionTests, SyncTextsAndTheirThresholds) {
    struct Case {
        const char *name;
        std::optional<CodexResetCache> calendar;
        bool failed;
        QString english;
        QString chinese;
        bool warning;
    };
    // Each pair of cases sits on either side of a threshold. A check 900 s old still shows the
    // plain source name, while 901 s gives "No information". A check 299 s in the future passes,
    // while 301 s does not, so past and future skew have different limits. A failure overrides
    // staleness and also overrides a missing cache.
    const std::vector<Case> cases = {
        {"no calendar", std::nullopt, false, QStringLiteral("ORVANA · Loading"), QStringLiteral("ORVANA · 同步中"),
         false},
        {"no calendar, failed", std::nullopt, true, QStringLiteral("ORVANA · Offline"),
         QStringLiteral("ORVANA · 同步失败"), true},
        {"checked 900 s ago", calendarCheckedAt(t.addingSeconds(-900)), false, QStringLiteral("ORVANA"),
         QStringLiteral("ORVANA"), false},
        {"checked 901 s ago", calendarCheckedAt(t.addingSeconds(-901)), false, QStringLiteral("No information"),
         QStringLiteral("暂无信息"), true},
        {"checked 299 s ahead", calendarCheckedAt(t.addingSeconds(299)), false, QStringLiteral("ORVANA"),
         QStringLiteral("ORVANA"), false},
        {"checked 301 s ahead", calendarCheckedAt(t.addingSeconds(301)), false, QStringLiteral("No information"),
         QStringLiteral("暂无信息"), true},
        {"never checked", calendarCheckedAt(std::nullopt), false, QStringLiteral("No information"),
         QStringLiteral("暂无信息"), true},
        {"failed and delayed: the failure wins", calendarCheckedAt(t.addingSeconds(-5000)), true,
         QStringLiteral("ORVANA · Offline"), QStringLiteral("ORVANA · 同步失败"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResetForecastTexts::syncText(c.calendar, c.failed, t, english), c.english);
        EXPECT_EQ(ResetForecastTexts::syncText(c.calendar, c.failed, t, chinese), c.chinese);
        EXPECT_EQ(ResetForecastTexts::syncTextIsWarning(c.calendar, c.failed, t), c.warning);
    }

    // The help gives the last verification in Beijing time, or "--"; each language its own ending.
    const QString englishDetail = ResetForecastTexts::syncDetail(calendarCheckedAt(std::nullopt), english);
    // With checkedAt unset, the time is shown as "--"; the English text is matched in full.
    EXPECT_EQ(englishDetail,
              QStringLiteral("ORVANA, an independent source. Last verified: --, Beijing time. Synced every "
                             "10 minutes; cached records remain available offline."));
    // 18:00 UTC on 22 September appears as 9/23 02:00, Beijing being eight hours ahead of UTC.
    // Only the opening of the Chinese text is compared.
    const QString chineseDetail =
        ResetForecastTexts::syncDetail(calendarCheckedAt(*Iso8601::parse(u"2026-09-22T18:00:00Z")), chinese);
    EXPECT_TRUE(chineseDetail.startsWith(
        QStringLiteral("ORVANA 整理，非 OpenAI 官方。来源上次核验：9/23 02:00（北京时间）。超过 15 分钟")))
        << chineseDetail.toStdString();
}

TEST(ResetForecastSectionTests, TheCardTakesItsColourAndClickabilityFromTheEvent) {
    const PanelTheme theme{true};
    using Kind = CodexResetEventKind;
    using State = CodexResetEventStatus;
    // A confirmed resetCredit takes the theme's orange. A confirmed directReset is checked through
    // its green channel, 209. An announced event falls back to the theme accent.
    EXPECT_EQ(ResetForecastTexts::accent(event(Kind::resetCredit, State::confirmed, true), theme), theme.orange());
    EXPECT_EQ(ResetForecastTexts::accent(event(Kind::directReset, State::confirmed, true), theme).green(), 209);
    EXPECT_EQ(ResetForecastTexts::accent(event(Kind::directReset, State::announced, true), theme), theme.accent());

    // A card that has not been given an event is disabled and has no help text.
    ResetCalendarCard card(english, theme);
    EXPECT_FALSE(card.isEnabled()) << "no announcement: a quiet line";
    EXPECT_TRUE(card.helpText().isEmpty());
    const CodexResetEvent withoutPost = event(Kind::directReset, State::announced, false);
    // An event without a post still gets help text that includes the click hint, but the card
    // stays disabled because there is nothing to open.
    card.setEvent(withoutPost, t);
    EXPECT_FALSE(card.isEnabled());
    EXPECT_EQ(card.helpText(),
              withoutPost.detailText(t, AppLanguage::english) + QStringLiteral("\nClick to view the source on X"))
        << "the help stays on a card that cannot be clicked";
    // Adding a post to the same kind of event is what enables the card.
    card.setEvent(event(Kind::directReset, State::announced, true), t);
    EXPECT_TRUE(card.isEnabled());
}

// Builds the whole panel from a model pinned at t whose calendar is missing and failed. It then
// checks that the section shows the offline label in orange, and that each click becomes a
// recorded surface action.
TEST(ResetForecastSectionTests, ActionsLeaveThroughTheSurfaceActions) {
    RecordedSurfaceActions recorded;
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    scheduler.setNow(t);
    StatusPanelModel model(defaults, scheduler);
    model.updateNow(t);
    model.setShowsResetForecast(true);
    // nullopt with the failed flag set matches the "no calendar, failed" row of the text table, so
    // the label must read Offline.
    model.updateResetCalendar(std::nullopt, true);
    StatusPanelView view(model, english, recorded.actions, PanelTheme{true});
    // Lets pending updates from the model reach the view before the section widget is looked up.
    QCoreApplication::processEvents();
    auto *section = dynamic_cast<ResetForecastSection *>(view.sectionWidget(StatusPanelSection::resetForecast));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->syncLabel()->text(), QStringLiteral("ORVANA · Offline"));
    EXPECT_EQ(section->syncLabel()->color(), PanelTheme{true}.orange());
    view.show();
    QTest::mouseClick(section->calendarLink(), Qt::LeftButton);
    QTest::mouseClick(section->sourceLink(), Qt::LeftButton);
    ASSERT_EQ(recorded.calls.size(), 2);
    EXPECT_EQ(recorded.calls[0], "link " + CodexResetFeed::calendarURL().toString());
    // Each recorded call has the form "kind argument". The argument of the second call is parsed
    // as a URL, and only its host is compared with the first configured social host.
    EXPECT_EQ(QUrl(recorded.calls[1].section(u' ', 1)).host(), ResetCalendarSettings::standard().socialHosts.first());
    QTest::mouseClick(section->card(), Qt::LeftButton);
    EXPECT_EQ(recorded.calls.count("reset"), 0) << "nothing announced, nothing to open";

    // Giving the card an event with a post enables it, so the same click now records exactly one
    // reset call.
    section->card()->setEvent(event(CodexResetEventKind::directReset, CodexResetEventStatus::announced, true), t);
    QTest::mouseClick(section->card(), Qt::LeftButton);
    EXPECT_EQ(recorded.calls.count("reset"), 1);
}
