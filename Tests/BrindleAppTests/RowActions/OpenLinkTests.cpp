// Desktop threads, Claude sessions and the providers' apps open through the applications the
// desktop knows: a handler of the link's scheme in the XDG folders, started with the link as one
// argument.

#include "RowActionsScene.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both ids have the UUID shape; the tests below show that ids with other shapes are refused.
const QString thread = "0000aaaa-1111-4222-8333-444455556666";
const QString parent = "0000bbbb-1111-4222-8333-444455556666";

// A desktop entry for `mime` (none: a plain application) whose program records its arguments.
void installApplication(RowActionsScene &scene, const QString &id, const QString &record,
                        const QString &mime = QString(), const QString &folder = ".local/share/applications") {
    // The handler is a recorder script that stores its arguments under the name given in record,
    // so waitForRecord can read them back.
    const QString program = scene.writeRecorder("handlers/" + id + " program", record);
    // Exec passes --open followed by %u. When there is no link, %u is dropped, which leaves only
    // --open.
    QByteArray entry =
        "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=\"" + program.toUtf8() + "\" --open %u\n";
    // The handler's scheme is listed after text/plain, so the lookup has to match any entry in the
    // list.
    if (!mime.isEmpty()) entry += "MimeType=text/plain;" + mime.toUtf8() + ";\n";
    // The folder path is relative to the scene's fake home; by default it is the user's
    // applications folder.
    scene.home.writeFile(folder + "/" + id + ".desktop", entry);
}

CodexDesktopThreadSnapshot threadOf(const QString &id, CodexDesktopThreadSource source,
                                    std::optional<QString> parentID = std::nullopt) {
    CodexDesktopThreadSnapshot snapshot;
    snapshot.id = id;
    snapshot.source = source;
    snapshot.parentThreadID = parentID;
    return snapshot;
}

TEST(OpenLinkTests, ADesktopThreadOpensThroughTheCodexLinkHandler) {
    RowActionsScene scene;
    installApplication(scene, "fake-codex", "opened", "x-scheme-handler/codex");
    RowActions &actions = scene.make();
    EXPECT_EQ(actions.openCodexThread(threadOf(thread, CodexDesktopThreadSource::user)),
              CodexThreadOpenActionResult::openRequested);
    // The link reaches the handler as a single argument right after --open.
    EXPECT_EQ(scene.waitForRecord("opened"), std::optional(QStringList{"--open", "codex://threads/" + thread}));
}

TEST(OpenLinkTests, ASubAgentThreadOpensItsParentConversation) {
    RowActionsScene scene;
    installApplication(scene, "fake-codex", "opened", "x-scheme-handler/codex");
    RowActions &actions = scene.make();
    // A sub-agent thread without a parent id has nothing to open.
    EXPECT_EQ(actions.openCodexThread(threadOf(thread, CodexDesktopThreadSource::subagent)),
              CodexThreadOpenActionResult::unavailable)
        << "a sub-agent without a parent";
    EXPECT_EQ(actions.openCodexThread(threadOf(thread, CodexDesktopThreadSource::subagent, parent)),
              CodexThreadOpenActionResult::openRequested);
    EXPECT_EQ(scene.waitForRecord("opened"), std::optional(QStringList{"--open", "codex://threads/" + parent}));
}

TEST(OpenLinkTests, WithoutAHandlerOrWithABadIdAThreadIsUnavailable) {
    RowActionsScene scene;
    // A plain application and a handler of another scheme do not count; nor does the system's
    // folder of another home.
    installApplication(scene, "com.openai.codex", "opened");
    // codexx differs from codex by one letter, so this handler must not match.
    installApplication(scene, "other", "opened", "x-scheme-handler/codexx");
    // The user's own entry of the same id hides the system's handler.
    installApplication(scene, "system-codex", "opened", "x-scheme-handler/codex", "system-data/applications");
    scene.home.writeFile(".local/share/applications/system-codex.desktop",
                         "[Desktop Entry]\nType=Application\nName=x\nExec=x %u\nHidden=true\n"
                         "MimeType=x-scheme-handler/codex;\n");
    RowActions &actions = scene.make();
    EXPECT_EQ(actions.openCodexThread(threadOf(thread, CodexDesktopThreadSource::user)),
              CodexThreadOpenActionResult::unavailable);

    // With a working handler now installed, the malformed ids alone still make the thread
    // unavailable.
    installApplication(scene, "fake-codex", "opened", "x-scheme-handler/codex");
    EXPECT_EQ(actions.openCodexThread(threadOf("../../etc/passwd", CodexDesktopThreadSource::user)),
              CodexThreadOpenActionResult::unavailable);
    // A parent id containing a space is refused just as a malformed thread id is.
    EXPECT_EQ(actions.openCodexThread(threadOf(thread, CodexDesktopThreadSource::subagent, "x y")),
              CodexThreadOpenActionResult::unavailable);
    // An unavailable result raises no prompt.
    EXPECT_TRUE(scene.prompts.entries.isEmpty());
}

TEST(OpenLinkTests, TheUsersDefaultHandlerWinsOverOtherHandlers) {
    RowActionsScene scene;
    installApplication(scene, "a-first-by-name", "first", "x-scheme-handler/codex");
    installApplication(scene, "chosen", "chosen", "x-scheme-handler/codex", "system-data/applications");
    // The default list is read in order: missing.desktop does not exist, so chosen is used ahead
    // of the handler that sorts first by name.
    scene.home.writeFile(".config/mimeapps.list",
                         "[Default Applications]\nx-scheme-handler/codex=missing.desktop;chosen.desktop;\n");
    RowActions &actions = scene.make();
    EXPECT_EQ(actions.openCodexThread(threadOf(thread, CodexDesktopThreadSource::user)),
              CodexThreadOpenActionResult::openRequested);
    EXPECT_EQ(scene.waitForRecord("chosen"), std::optional(QStringList{"--open", "codex://threads/" + thread}));
}

TEST(OpenLinkTests, AHandlerThatCannotStartIsReportedAfterTheRowAnswered) {
    RowActionsScene scene;
    // The entry is found as a handler, but its program does not exist.
    scene.home.writeFile(".local/share/applications/broken.desktop",
                         "[Desktop Entry]\nType=Application\nName=Broken\nExec=no-such-program %u\n"
                         "MimeType=x-scheme-handler/codex;\n");
    RowActions &actions = scene.make();
    EXPECT_EQ(actions.openCodexThread(threadOf(thread, CodexDesktopThreadSource::user)),
              CodexThreadOpenActionResult::openRequested);
    // The open is reported as requested at once; the failure notice only appears on a later pass
    // of the event loop.
    EXPECT_TRUE(scene.prompts.entries.isEmpty()) << "the notice comes on a later pass";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scene.prompts.entries.isEmpty(); }, 20000));
    EXPECT_EQ(scene.prompts.entries.first().kind, "openFailure");
    EXPECT_EQ(scene.prompts.entries.first().message, "无法打开 Codex 聊天");
    EXPECT_TRUE(scene.prompts.entries.first().detail.contains("no-such-program"));
}

TEST(OpenLinkTests, ClaudeDesktopSessionsOpenThroughTheClaudeLinkHandler) {
    RowActionsScene scene;
    ClaudeCodeSession session;
    session.id = "local_abc-123";
    session.origin = ClaudeCodeSession::DesktopOrigin{"local_abc-123"};
    // collapsed counts aboutToOpen signals. Both attempts emit one, including the first, which has
    // no handler.
    int collapsed = 0;
    {
        RowActions &actions = scene.make();
        QObject::connect(&actions, &RowActions::aboutToOpen, [&] { ++collapsed; });
        actions.openClaudeSession(session);
        ASSERT_EQ(scene.prompts.entries.size(), 1);
        EXPECT_EQ(scene.prompts.entries[0].message, "未能在 Claude 中打开这个会话。");
    }
    installApplication(scene, "claude-handler", "opened", "x-scheme-handler/claude");
    RowActions &actions = scene.make();
    QObject::connect(&actions, &RowActions::aboutToOpen, [&] { ++collapsed; });
    actions.openClaudeSession(session);
    EXPECT_EQ(scene.waitForRecord("opened"),
              std::optional(QStringList{"--open", "claude://code/continue?session=local_abc-123"}));
    // A successful open adds no prompt, so the count stays at the one from the failed attempt.
    EXPECT_EQ(scene.prompts.entries.size(), 1);
    EXPECT_EQ(collapsed, 2);
}

TEST(OpenLinkTests, TheProvidersAppOpensByItsDesktopIdOrIsReportedMissing) {
    RowActionsScene scene;
    RowActions &actions = scene.make();
    actions.openTasksApplication();
    scene.model.selectQuotaProvider(QuotaProvider::claude);
    actions.openTasksApplication();
    ASSERT_EQ(scene.prompts.entries.size(), 2);
    EXPECT_EQ(scene.prompts.entries[0].message, "未找到 Codex 应用");
    EXPECT_EQ(scene.prompts.entries[1].message, "未找到 Claude 应用");

    // With no MIME type, the application is found by its desktop id alone.
    installApplication(scene, "com.anthropic.claudefordesktop", "claude");
    actions.openTasksApplication();
    EXPECT_EQ(scene.waitForRecord("claude"), std::optional(QStringList{"--open"})) << "no link: the code is dropped";
    EXPECT_EQ(scene.prompts.entries.size(), 2);
}

TEST(OpenLinkTests, OnlyWebAddressesLeaveThroughTheLinkOpener) {
    RowActionsScene scene;
    RowActions &actions = scene.make();
    // Only the two web addresses pass; file, custom and javascript schemes and a host-less https
    // are dropped.
    for (const char *link : {"https://example.com/reset", "http://example.com/", "file:///etc/passwd",
                             "codex://threads/x", "javascript:alert(1)", "https://"})
        actions.openLink(QUrl(link));
    EXPECT_EQ(scene.links.opened, QList<QUrl>({QUrl("https://example.com/reset"), QUrl("http://example.com/")}));
}

} // namespace
