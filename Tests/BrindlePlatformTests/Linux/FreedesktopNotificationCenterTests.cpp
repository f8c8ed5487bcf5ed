#include "FakeNotificationService.h"
#include "Platform/Linux/FreedesktopNotificationCenter.h"
#include "PrivateSessionBus.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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

TEST_F(FreedesktopNotificationCenterTests, PostsEscapedTextAndReplacesByIdentifier) {
    center->add(UserNotification{"quota-reset-1700000000", "Codex 额度已重置", "a < b && c > d", std::nullopt, ""});
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 5000);
    const auto first = service.calls[0];
    EXPECT_EQ(first.applicationName, "Brindle");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "Codex 额度已重置");
    EXPECT_EQ(first.body, "a &lt; b &amp;&amp; c &gt; d");
    EXPECT_TRUE(first.actions.isEmpty());

    center->add(UserNotification{"quota-reset-1700000000", "again", "x", std::nullopt, ""});
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 2, 5000);
    EXPECT_EQ(service.calls[1].replacesId, first.returnedId);

    center->add(UserNotification{"quota-reset-1800000000", "other", "x", std::nullopt, ""});
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 3, 5000);
    EXPECT_EQ(service.calls[2].replacesId, 0u);
}

TEST_F(FreedesktopNotificationCenterTests, OnlyClicksOnOurNotificationsWithALinkAreReported) {
    QSignalSpy activated(center.get(), &NotificationCenter::linkActivated);
    center->add(withLink("reset-calendar-a", "https://x.com/acct/status/1"));
    center->add(UserNotification{"plain", "t", "b", std::nullopt, ""});
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 2, 5000);
    EXPECT_EQ(service.calls[0].actions, (QStringList{"default", "打开", "open-link", "打开"}));
    QTest::qWait(50); // let the client record the server ids of both replies

    service.invokeAction(service.calls[1].returnedId, "default"); // no link
    service.invokeAction(999, "default");                         // not ours
    service.invokeAction(service.calls[0].returnedId, "open-link");
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
    EXPECT_EQ(activated[0][0].toString(), "reset-calendar-a");
    EXPECT_EQ(activated[0][1].toUrl(), QUrl("https://x.com/acct/status/1"));
}

TEST_F(FreedesktopNotificationCenterTests, TheBodyIsEscapedOnlyForAServerThatReadsMarkup) {
    const UserNotification task{"task-completion-a", "Codex 任务完成", "Fix <T> & more · 03-07 14:05", std::nullopt,
                                ""};

    // The plain fake has no "body-markup": it would show entities as they are.
    std::optional<NotificationAuthorization> status;
    center->authorizationStatus([&](NotificationAuthorization s) { status = s; });
    QTRY_VERIFY_WITH_TIMEOUT(status.has_value(), 5000);
    center->add(task);
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 5000);
    EXPECT_EQ(service.calls[0].body, "Fix <T> & more · 03-07 14:05");

    PrivateSessionBus markupBus;
    if (!markupBus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    MarkupNotificationService markup;
    ASSERT_TRUE(markup.registerOn(markupBus.connect("markup-service")));
    FreedesktopNotificationCenter markupCenter(markupBus.connect("markup-client"), "Brindle");
    status.reset();
    markupCenter.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    QTRY_VERIFY_WITH_TIMEOUT(status.has_value(), 5000);
    markupCenter.add(task);
    QTRY_COMPARE_WITH_TIMEOUT(markup.calls.size(), 1, 5000);
    EXPECT_EQ(markup.calls[0].body, "Fix &lt;T&gt; &amp; more · 03-07 14:05");
}

#include "FreedesktopNotificationCenterTests.moc"
