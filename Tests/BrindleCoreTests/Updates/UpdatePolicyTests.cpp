/*
 * Tests three UpdatePolicy decisions: whether an automatic update check may run given the last
 * stored success and failure, whether a version still needs a prompt given the one stored, and how
 * release notes are trimmed and cut for display. Every time is measured against one fixed now.
 */
#include "BrindleCore/Updates/UpdatePolicy.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr double hour = 3600;
// A fixed instant, so the age in each case is exact.
const Date now = Date::fromSecondsSince1970(1'800'000'000);
Date ago(double seconds) { return now.addingSeconds(-seconds); }
} // namespace

TEST(UpdatePolicyTests, AutomaticChecksWaitADayAfterSuccessAndAnHourAfterFailure) {
    struct Case {
        const char *what;
        std::optional<Date> success;
        std::optional<Date> failure;
        bool allowed;
    };
    // Checks wait 24 hours after a success and an hour after a failure. Exactly 24 hours already
    // counts as enough. A recent failure blocks even when the success is old enough, and a stored
    // time later than now is ignored instead of blocking.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, std::nullopt, true},
        {"success 23 h 59 min ago", ago(24 * hour - 60), std::nullopt, false},
        {"success 24 h ago", ago(24 * hour), std::nullopt, true},
        {"success 25 h ago, failure 59 min ago", ago(25 * hour), ago(59 * 60), false},
        {"success 25 h ago, failure 61 min ago", ago(25 * hour), ago(61 * 60), true},
        {"failure 61 min ago", std::nullopt, ago(61 * 60), true},
        {"success in the future", now.addingSeconds(hour), std::nullopt, true},
        {"failure in the future", std::nullopt, now.addingSeconds(10 * hour), true},
        {"both in the future", now.addingSeconds(1), now.addingSeconds(1), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UpdatePolicy::shouldAutomaticallyCheck(c.success, c.failure, now), c.allowed);
    }
    const Date notANumber = Date::fromSecondsSince1970(std::numeric_limits<double>::quiet_NaN());
    // A NaN current time never allows a check.
    EXPECT_FALSE(UpdatePolicy::shouldAutomaticallyCheck(std::nullopt, std::nullopt, notANumber));
}

TEST(UpdatePolicyTests, EachVersionIsPromptedOnce) {
    const SemanticVersion version{1, 2, 0};
    struct Case {
        std::optional<QString> stored;
        bool prompt;
    };
    // Only the stored version itself, with or without a leading v, stops the prompt; an older,
    // newer or unparsable value prompts again.
    const std::vector<Case> cases = {{std::nullopt, true},
                                     {QStringLiteral("1.2.0"), false},
                                     {QStringLiteral("v1.2.0"), false},
                                     {QStringLiteral("1.1.9"), true},
                                     {QStringLiteral("2.0.0"), true},
                                     {QStringLiteral("soon"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(UpdatePolicy::shouldPrompt(version, c.stored), c.prompt);
    }
}

TEST(UpdatePolicyTests, ReleaseNotesAreCutTo600Characters) {
    // 600 copies of one CJK character, exactly the limit, come back whole, while a 601st character
    // is replaced by an ellipsis.
    const QString chinese600 = QString(600, QChar(0x4E2D));
    EXPECT_EQ(UpdatePolicy::releaseNotes(chinese600, AppLanguage::simplifiedChinese), chinese600);
    EXPECT_EQ(UpdatePolicy::releaseNotes(chinese600 + QChar(0x6587), AppLanguage::simplifiedChinese),
              chinese600 + QStringLiteral("…"));
    // Surrounding whitespace is trimmed before counting. Blank or missing notes give a pointer to
    // the notes on GitHub, in the chosen language.
    EXPECT_EQ(UpdatePolicy::releaseNotes(QStringLiteral("\n  ") + chinese600 + QStringLiteral(" \n"),
                                         AppLanguage::simplifiedChinese),
              chinese600);
    EXPECT_EQ(UpdatePolicy::releaseNotes(QStringLiteral(" \n\t"), AppLanguage::simplifiedChinese),
              QStringLiteral("前往 GitHub 查看更新说明。"));
    EXPECT_EQ(UpdatePolicy::releaseNotes(std::nullopt, AppLanguage::simplifiedChinese),
              QStringLiteral("前往 GitHub 查看更新说明。"));
    // In English this all-Chinese text yields the English pointer instead of a cut.
    EXPECT_EQ(UpdatePolicy::releaseNotes(chinese600 + chinese600, AppLanguage::english),
              QStringLiteral("View the release notes on GitHub."));
}
