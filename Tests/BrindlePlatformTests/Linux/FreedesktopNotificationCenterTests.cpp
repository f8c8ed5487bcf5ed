/*
 * Runs FreedesktopNotificationCenter against a fake notification service on a private D-Bus, each
 * on its own connection, so every post is a real method call that the fake records in calls. The
 * tests cover the authorisation answer with and without a service and chained replacesId for posts
 * that share an identifier, even while replies are still outstanding. They also cover reporting
 * only action clicks on the center's own linked notifications, escaping the body only when the
 * server lists body-markup, and sending either an icon name or a scaled image-data hint. Every
 * test is skipped when no dbus-daemon can be started.
 */
#include "FakeNotificationService.h"
#include "Platform/Linux/FreedesktopNotificationCenter.h"
#include "PrivateSessionBus.h"

#include <QDBusArgument>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
class FreedesktopNotificationCenterTests : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp keeps the test body from running, so center is left null only in
        // skipped tests.
        if (!bus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
        ASSERT_TRUE(service.registerOn(bus.connect("service")));
        // The second argument is the application name sent with each post, as the check on
        // applicationName below shows.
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
    // Only the capability list differs from the plain fake; the added "body-markup" is what turns
    // escaping on.
    QStringList GetCapabilities() { return {"actions", "body", "body-markup"}; }
};

UserNotification withLink(const QString &identifier, const QString &link) {
    // The body holds <, > and & so that escaping can be seen; the last string is the label shown
    // for the actions.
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
    // On a bus with no notification service the query still answers, with denied; the wait allows
    // up to 6000 ms.
    nobody.authorizationStatus([&](NotificationAuthorization s) { none = s; });
    QTRY_VERIFY_WITH_TIMEOUT(none.has_value(), 6000);
    EXPECT_EQ(*none, NotificationAuthorization::denied);
}

TEST_F(FreedesktopNotificationCenterTests, PostsReplaceEarlierOnesOfTheSameIdentifierEvenBeforeTheirReply) {
    // All three go out at once: the second must wait for the first's reply to learn its id.
    std::vector<bool> completions;
    const auto record = [&](bool posted) { completions.push_back(posted); };
    // The first, second and fourth posts share an identifier and the third has its own; all four
    // go out before any reply.
    center->add(UserNotification{"quota-reset-1700000000", "Codex 额度已重置", "first", std::nullopt, ""}, record);
    center->add(UserNotification{"quota-reset-1700000000", "again", "second", std::nullopt, ""}, record);
    center->add(UserNotification{"quota-reset-1800000000", "other", "x", std::nullopt, ""}, record);
    center->add(UserNotification{"quota-reset-1700000000", "third", "third", std::nullopt, ""}, record);
    QTRY_COMPARE_WITH_TIMEOUT(completions.size(), size_t(4), 5000);
    EXPECT_EQ(completions, std::vector<bool>(4, true));
    ASSERT_EQ(service.calls.size(), 4);

    // Returns the recorded call with that body, or an empty Call after logging a failure, so the
    // checks that follow fail without crashing.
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
    // The chain: first goes out with replacesId 0 and gets returnedId N; second replaces N and
    // gets M; third replaces M; the post with the other identifier starts again from 0.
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
    // A linked notification offers both the default action and open-link, each labelled with the
    // notification's action text.
    EXPECT_EQ(service.calls[0].actions, (QStringList{"default", "打开", "open-link", "打开"}));

    // Three clicks in turn: the default action of the notification without a link, an id the
    // center never received, and open-link on the linked one; only the last may emit
    // linkActivated.
    service.invokeAction(service.calls[1].returnedId, "default"); // no link
    service.invokeAction(999, "default");                         // not ours
    service.invokeAction(service.calls[0].returnedId, "open-link");
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
    // The signal carries the notification's identifier first and its link second.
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
    // A server without body-markup receives <, > and & exactly as written.
    EXPECT_EQ(service.calls[0].body, "Fix <T> & more · 03-07 14:05");

    PrivateSessionBus markupBus;
    if (!markupBus.isRunning()) GTEST_SKIP() << "dbus-daemon is not available";
    MarkupNotificationService markup;
    ASSERT_TRUE(markup.registerOn(markupBus.connect("markup-service")));
    FreedesktopNotificationCenter markupCenter(markupBus.connect("markup-client"), "Brindle");
    std::optional<NotificationAuthorization> status;
    markupCenter.authorizationStatus([&](NotificationAuthorization s) { status = s; });
    // Posted while the capability query is still outstanding; the post waits for its answer and so
    // comes out escaped.
    markupCenter.add(task); // while the query of the line above is still out
    QTRY_COMPARE_WITH_TIMEOUT(markup.calls.size(), 1, 5000);
    // Only <, > and & become entities; the middle dot, digits and colon pass through unchanged.
    EXPECT_EQ(markup.calls[0].body, "Fix &lt;T&gt; &amp; more · 03-07 14:05");
    EXPECT_EQ(status, NotificationAuthorization::authorized);
}

TEST_F(FreedesktopNotificationCenterTests, EveryPostNamesTheAppAndCarriesItsInstalledIconOrItsPicture) {
    // Installed: the theme's name, and no picture on the bus.
    FreedesktopNotificationCenter installed(bus.connect("installed"), "Varnel", {"local.tessmark.brindle", QImage()});
    installed.add(UserNotification{"a", "Codex 额度已重置", "b", std::nullopt, ""});
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 5000);
    EXPECT_EQ(service.calls[0].applicationName, "Varnel");
    EXPECT_EQ(service.calls[0].applicationIcon, "local.tessmark.brindle");
    EXPECT_FALSE(service.calls[0].hints.contains("image-data"));

    // Run from its build folder: the picture itself, as the notification protocol's image-data
    // (width, height, stride, alpha, 8 bits, 4 channels, RGBA), scaled down to at most 128.
    QImage picture(256, 200, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 128));
    // The name is empty this time, so the picture is sent instead.
    FreedesktopNotificationCenter built(bus.connect("built"), "Varnel", {QString(), picture});
    built.add(UserNotification{"c", "t", "d", std::nullopt, ""});
    QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 2, 5000);
    EXPECT_EQ(service.calls[1].applicationIcon, "");
    ASSERT_TRUE(service.calls[1].hints.contains("image-data"));
    const auto argument = service.calls[1].hints.value("image-data").value<QDBusArgument>();
    // A struct of three ints, a bool, two ints and a byte array: width, height, stride, has-alpha,
    // bits per sample, channels and the data.
    EXPECT_EQ(argument.currentSignature(), "(iiibiiay)");
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray data;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
    argument.endStructure();
    // Scaling keeps the aspect ratio: 256 by 200 fitted to 128 wide gives 128 by 100, a stride of
    // 128 * 4 = 512 bytes and 512 * 100 = 51200 bytes of data.
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(stride, 128 * 4);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(channels, 4);
    ASSERT_EQ(data.size(), 128 * 4 * 100);
    // The fill is red at alpha 128; stored unpremultiplied, the first pixel reads about 255 and 0
    // with alpha 128, whereas premultiplied red would read near 128.
    EXPECT_GE(quint8(data[0]), 250); // red, not premultiplied
    EXPECT_LE(quint8(data[1]), 2);
    EXPECT_NEAR(quint8(data[3]), 128, 1);
}

#include "FreedesktopNotificationCenterTests.moc"
