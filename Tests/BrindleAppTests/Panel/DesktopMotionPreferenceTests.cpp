#include "BrindleApp/Panel/DesktopMotionPreference.h"

#include "TemporaryHome.h"
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A stand-in gsettings that records its arguments and answers with `body`.
QString fakeGSettings(const TemporaryHome &home, const QByteArray &body) {
    const QString path = home.writeFile(QStringLiteral("bin/gsettings"),
                                        "#!/bin/sh\necho \"$*\" > \"$(dirname \"$0\")/arguments\"\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool query(DesktopMotionPreference &motion) {
    QSignalSpy finished(&motion, &DesktopMotionPreference::queryFinished);
    motion.refresh();
    // A program that cannot start may be reported at once.
    return !finished.isEmpty() || finished.wait(20000);
}

} // namespace

TEST(DesktopMotionPreferenceTests, ReadsTheDesktopsAnimationSwitch) {
    struct Case {
        const char *name;
        QByteArray body;
        bool reduceMotion;
    };
    const std::vector<Case> cases = {
        {"animations off", "echo false\n", true},
        {"animations on", "echo true\n", false},
        {"no such key", "echo 'No such key' >&2\nexit 1\n", false},
        {"answer that is neither", "echo maybe\n", false},
        {"endless answer", "yes false\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        DesktopMotionPreference motion(fakeGSettings(home, c.body));
        QSignalSpy changed(&motion, &MotionPreference::changed);
        ASSERT_TRUE(query(motion));
        EXPECT_EQ(motion.reduceMotion(), c.reduceMotion);
        EXPECT_EQ(changed.size(), c.reduceMotion ? 1 : 0);
        EXPECT_FALSE(motion.isQuerying());
    }

    TemporaryHome home;
    DesktopMotionPreference motion(fakeGSettings(home, "echo false\n"));
    ASSERT_TRUE(query(motion));
    QFile arguments(home.path() + QStringLiteral("/bin/arguments"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), "get org.gnome.desktop.interface enable-animations\n");
    // Switched back on while the app runs: the next opening of the panel sees it.
    fakeGSettings(home, "echo true\n");
    QSignalSpy changed(&motion, &MotionPreference::changed);
    ASSERT_TRUE(query(motion));
    EXPECT_FALSE(motion.reduceMotion());
    EXPECT_EQ(changed.size(), 1);
}

TEST(DesktopMotionPreferenceTests, NeverWaitsLongForTheDesktop) {
    // A query that hangs is stopped at its time-out and leaves the panel animating.
    TemporaryHome home;
    DesktopMotionPreference hanging(fakeGSettings(home, "exec sleep 60\n"), 200);
    hanging.refresh();
    EXPECT_TRUE(hanging.isQuerying());
    hanging.refresh(); // one query at a time
    QSignalSpy finished(&hanging, &DesktopMotionPreference::queryFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(hanging.reduceMotion());

    // No gsettings, or one that cannot start: nothing runs, and the panel animates.
    DesktopMotionPreference none(std::nullopt);
    none.refresh();
    EXPECT_FALSE(none.isQuerying());
    EXPECT_FALSE(none.reduceMotion());
    DesktopMotionPreference missing(home.path() + QStringLiteral("/bin/missing"));
    EXPECT_TRUE(query(missing));
    EXPECT_FALSE(missing.reduceMotion());
}
