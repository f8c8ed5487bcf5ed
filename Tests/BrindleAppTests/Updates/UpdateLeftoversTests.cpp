/*
 * Checks that UpdateLeftovers::sweep removes only stale installer working folders from a given
 * temporary directory, and returns the paths it removed. Each test passes a fixed clock and a user
 * id, so folder age and ownership are judged against those values rather than the real time and
 * user. makeFolder builds each candidate folder and backdates it. The second test also passes a
 * hook that sweep calls with a folder's path between checking the folder and removing it, which
 * lets the test swap the folder for a link at that moment.
 */
#include "BrindleApp/Updates/UpdateLeftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {
const QString id = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

// Builds a folder shaped like a download working folder: an expanded subfolder plus a partial
// archive. Its access and modification times are set last, because adding entries updates a
// folder's modification time and would undo an earlier backdate. A failed ASSERT here only returns
// from this helper, not from the calling test.
void makeFolder(const QString &path, double ageSeconds, double now) {
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/expanded")));
    QFile part(path + QStringLiteral("/Brindle.tar.gz"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("half a download");
    part.close();
    // Both times are truncated to whole seconds; with now = 2'000'000'000 and an age of 60, the
    // folder is stamped 1'999'999'940.
    const utimbuf times{static_cast<time_t>(now - ageSeconds), static_cast<time_t>(now - ageSeconds)};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}
} // namespace

// Only the installer's own, old, real folders go, and nothing a link inside them points at.
TEST(UpdateLeftoversTest, SweepsOnlyOldWorkingFoldersOfItsOwn) {
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    // A fixed clock, so the ages set by makeFolder are measured against this value and not against
    // wall time.
    const double now = 2'000'000'000;
    const Date when = Date::fromSecondsSince1970(now);
    const QString old = temporary.filePath(QStringLiteral("BrindleUpdate-") + id);
    // Twice the threshold, so this folder is old by any rounding of the age check.
    makeFolder(old, 2 * UpdateLeftovers::oldAfterSeconds, now);
    // A link inside points at something that must survive.
    QFile keep(elsewhere.filePath(QStringLiteral("keep")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The link points outside the folder; removing the folder must delete the link itself without
    // descending into its target, which the check on keep confirms.
    ASSERT_TRUE(QFile::link(elsewhere.path(), old + QStringLiteral("/expanded/link")));

    // A well-formed installer name differing from id only in its first character; at 60 seconds
    // old it must be younger than oldAfterSeconds to survive.
    const QString recent = temporary.filePath(QStringLiteral("BrindleUpdate-1F8FAD5B-D9CB-469F-A165-70867728950E"));
    makeFolder(recent, 60, now);
    // Old enough to sweep, but the part after the prefix is not a UUID.
    const QString foreign = temporary.filePath(QStringLiteral("BrindleUpdate-notes"));
    makeFolder(foreign, 2 * UpdateLeftovers::oldAfterSeconds, now);
    const QString linked = temporary.filePath(QStringLiteral("BrindleUpdate-2F8FAD5B-D9CB-469F-A165-70867728950E"));
    // A symbolic link carrying an installer-style name, pointing at the folder that must stay
    // whole.
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked));

    // Passing the current effective user id makes every real folder here count as this user's own;
    // the returned list names exactly the removed paths.
    EXPECT_EQ(UpdateLeftovers::sweep(temporary.path(), when, ::geteuid()), QStringList{old});
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep"))));
    EXPECT_TRUE(QFileInfo(recent).isDir()) << "a waiter may still be using it";
    EXPECT_TRUE(QFileInfo(foreign).isDir()) << "not a name the installer gives";
    EXPECT_TRUE(QFileInfo(linked).isSymLink()) << "a link is never swept";

    // Another user's folder is theirs.
    makeFolder(old, 2 * UpdateLeftovers::oldAfterSeconds, now);
    // The recreated old folder is owned by this user, so a different uid matches nothing and the
    // sweep returns an empty list.
    EXPECT_TRUE(UpdateLeftovers::sweep(temporary.path(), when, ::geteuid() + 1).isEmpty());
    EXPECT_TRUE(QFileInfo(old).isDir());
}

// Where others may rename entries of the temporary folder (no sticky bit), the folder may be
// swapped for a link between its check and its removal: what the link points at stays whole.
TEST(UpdateLeftoversTest, AFolderSwappedForALinkAfterItsCheckLeavesTheLinkTargetAlone) {
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    const double now = 2'000'000'000;
    const QString old = temporary.filePath(QStringLiteral("BrindleUpdate-") + id);
    makeFolder(old, 2 * UpdateLeftovers::oldAfterSeconds, now);
    // The canary sits one level down, so a removal that followed the link recursively would reach
    // and delete it.
    const QString canary = elsewhere.filePath(QStringLiteral("inner/canary"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(canary).path()));
    QFile file(canary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString moved = old + QStringLiteral("-moved");
    // Runs inside sweep after its checks: it moves the checked folder aside and puts a link to
    // elsewhere at the old name, as another user could where the directory lacks a sticky bit.
    const auto swap = [&](const QString &path) {
        ASSERT_EQ(path, old);
        ASSERT_EQ(::rename(QFile::encodeName(old).constData(), QFile::encodeName(moved).constData()), 0);
        ASSERT_TRUE(QFile::link(elsewhere.path(), old));
    };

    // Nothing is reported as removed, because the entry now at that name is a link and no longer
    // the folder that was checked.
    EXPECT_TRUE(UpdateLeftovers::sweep(temporary.path(), Date::fromSecondsSince1970(now), ::geteuid(), swap).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(canary));
    EXPECT_TRUE(QFileInfo(old).isSymLink()) << "the link is no folder to remove";
    // The moved folder is the one that was opened and checked, and it is emptied in place; the
    // filter counts hidden and system entries too, so no leftover can slip past the emptiness
    // test.
    EXPECT_TRUE(QDir(moved).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        << "what was checked is what was emptied";
}
