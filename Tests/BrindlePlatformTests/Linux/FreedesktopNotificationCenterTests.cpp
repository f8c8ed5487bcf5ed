#include "FakeNotificationService.h"
#include "Platform/Linux/FreedesktopNotificationCenter.h"
#include "PrivateSessionBus.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
class FreedesktopNotificationCenterTests : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
        ASSERT_TRUE(service.registerOn(bus.connect("service")));
        center = std::make_unique<FreedesktopNotificationCenter>(bus.connect("client"), "Brindle");
    }

    PrivateSessionBus bus;
    FakeNotificationService service;
    std::unique_ptr<FreedesktopNotificationCenter> center;
};

// A server that, unlike the plain fake, renders markup in the body.
class MarkupNotificationService final : public FakeNotificationService {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    QStringList GetCapabilities() { return {"actions", "body", "body-markup"}; }
};

UserNotification withLink(const QString &identifier, const QString &link) {
    return UserNotification{identifier, "Codex 额度重置公告", "a <b> & c", QUrl(link), "打开"};
}
} // namespace

TEST_F(FreedesktopNotificationCenterTests, ARunningServiceMeansAuthorised) {
    std::optional<NotificationAuthorization> status;
    center->authorizationStatus([&](NotificationAuthorization s) { status = s; });
    QTRY_VERIFY_WITH_TIMEOUT(status.has_value(), 5000);
    EXPECT_EQ(*status, NotificationAuthorization::authorized);

    PrivateSessionBus empty;
    FreedesktopNotificationCenter nobody(empty.connect("lonely"), "Brindle");
    std::optional<NotificationAuthorization> none;
    nobody.authorizationStatus([&](NotificationAuthorization s) { none = s; });
    QTRY_VERIFY_WITH_TIMEOUT(none.has_value(), 6000);
    EXPECT_EQ(*none, NotificationAuthorization::denied);
}

TEST_F(FreedesktopNotificationCenterTests, PostsReplaceEarlierOnesOfTheSameIdentifierEvenBeforeTheirReply) {
    // All three go out at once: the second must wait for the first's reply to learn its id.
    std::vector<bool> completions;
    const auto record = [&](bool posted) { completions.push_back(posted); };
    center->add(UserNotification{"quota-reset-1700000000", "Codex 额度已重置", "first", std::nullopt, ""}, record);
    center->add(UserNotification{"quota-reset-1700000000", "again", "second", std::nullopt, ""}, record);
    center->add(UserNotification{"quota-reset-1800000000", "other", "x", std::nullopt, ""}, record);
    center->add(UserNotification{"quota-reset-1700000000", "third", "third", std::nullopt, ""}, record);
    QTRY_COMPARE_WITH_TIMEOUT(completions.size(), size_t(4), 5000);
    EXPECT_EQ(completions, std::vector<bool>(4, true));
    ASSERT_EQ(service.calls.size(), 4);

    const auto callFor = [&](const QString &body) {
        for (const auto &call : service.calls)
            if (call.body == body) return call;
        ADD_FAILURE() << "no call with body " << body.toStdString();
        return FakeNotificationService::Call{};
    };
    const auto first = callFor("first");
    EXPECT_EQ(first.applicationName, "Brindle");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "Codex 额度已重置");
    EXPECT_TRUE(first.actions.isEmpty());
    const auto second = callFor("second");
    EXPECT_EQ(second.replacesId, first.returnedId);
    EXPECT_EQ(callFor("third").replacesId, second.returnedId);
    EXPECT_EQ(callFor("x").replacesId, 0u);
}

TEST_F(FreedesktopNotificationCenterTests, OnlyClicksOnOurNotificationsWithALinkAreReported) {
    QSignalSpy activated(center.get(), &NotificationCenter::linkActivated);
    int replies = 0;
    center->add(withLink("reset-calendar-a", "https://x.com/acct/status/1"), [&](bool) { ++replies; });
    center->add(UserNotification{"plain", "t", "b", std::nullopt, ""}, [&](bool) { ++replies; });
    // Clicks count once the client has the server ids, which come with the replies.
    QTRY_COMPARE_WITH_TIMEOUT(replies, 2, 5000);
    ASSERT_EQ(service.calls.size(), 2);
    EXPECT_EQ(service.calls[0].actions, (QStringList{"default", "打开", "open-link", "打开"}));

    service.invokeAction(service.calls[1].returnedId, "default"); // no link
    service.invokeAction(999, "default");                         // not ours
    service.invokeAction(service.calls[0].returnedId, "open-link");
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
    EXPECT_EQ(activated[0][0].toString(), "reset-calendar-a");
    EXPECT_EQ(activated[0][1].toUrl(), QUrl("https://x.com/acct/status/1"));
}

TEST_F(FreedesktopNotificationCenterTests, TheBodyIsEscapedOnlyForAServerThatReadsMarkup) {
    // Posted at once, before anything asked for the capabilities: the post waits for them.
    const UserNotification task{"task-completion-a", "Codex 任务完成", "Fix <T> & more · 03-07 14:05", std::nullopt,
                                ""};

    // The plain fake has no "body-markup": it would show entities as they are.
    center->add(task);
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 5000);
    EXPECT_EQ(service.calls[0].body, "Fix <T> & more · 03-07 14:05");

    PrivateSessionBus markupBus;
    if (!markupBus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    MarkupNotificationService markup;
    ASSERT_TRUE(markup.registerOn(markupBus.connect("markup-service")));
    FreedesktopNotificationCenter markupCenter(markupBus.connect("markup-client"), "Brindle");
    std::optional<NotificationAuthorization> status;
    markupCenter.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    markupCenter.add(task); // while the query of the line above is still out
    QTRY_COMPARE_WITH_TIMEOUT(markup.calls.size(), 1, 5000);
    EXPECT_EQ(markup.calls[0].body, "Fix &lt;T&gt; &amp; more · 03-07 14:05");
    EXPECT_EQ(status, NotificationAuthorization::authorized);
}

#include "FreedesktopNotificationCenterTests.moc"
