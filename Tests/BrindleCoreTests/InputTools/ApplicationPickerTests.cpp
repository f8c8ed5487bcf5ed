/*
 * Checks the application picker helpers, which remove duplicate running applications, sort them,
 * and add an id to a |-separated filter. Also checks reading an installed application's id and
 * name from a desktop entry file, both inside and outside the data folders.
 */
#include "BrindleCore/InputTools/ApplicationPickerEntry.h"
#include "BrindleCore/InputTools/InstalledApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationPicker, KeepsOneNamedEntryPerIdSortedByName) {
    const QList<ApplicationPickerEntry> running = {{QStringLiteral("zed"), QStringLiteral("dev.zed.Zed")},
                                                   {QStringLiteral("App 10"), QStringLiteral("ten")},
                                                   {QStringLiteral("Firefox"), QStringLiteral("firefox")},
                                                   {QStringLiteral("Firefox (2)"), QStringLiteral("firefox")},
                                                   {QStringLiteral("App 9"), QStringLiteral("nine")},
                                                   {QString(), QStringLiteral("nameless")},
                                                   {QStringLiteral("No id"), QString()}};
    // Entries with an empty name or id are dropped, and the first entry for each id wins, so
    // Firefox (2) goes. Names sort by their number value: App 9 comes before App 10, where plain
    // text order would put App 10 first.
    EXPECT_EQ(ApplicationPicker::distinctSorted(running),
              (QList<ApplicationPickerEntry>{{QStringLiteral("App 9"), QStringLiteral("nine")},
                                             {QStringLiteral("App 10"), QStringLiteral("ten")},
                                             {QStringLiteral("Firefox"), QStringLiteral("firefox")},
                                             {QStringLiteral("zed"), QStringLiteral("dev.zed.Zed")}}));
}

TEST(ApplicationPicker, InsertsAnIdIntoAFilter) {
    struct Case {
        const char *filter, *id, *expected;
    };
    // A filter that is blank or only * is replaced by the id. Otherwise the id is appended after
    // |, unless an identical segment already exists. Empty segments are dropped, and comparison is
    // case-sensitive, so Code and code both stay.
    const Case cases[] = {
        {"*", "code", "code"},
        {"  ", "code", "code"},
        {" * ", "code", "code"},
        {"firefox", "code", "firefox|code"},
        {"firefox|code", "code", "firefox|code"},
        {"firefox||code|", "zed", "firefox|code|zed"},
        {"firefox | code", "code", "firefox | code|code"}, // " code" is not the same text as "code"
        {"Code", "code", "Code|code"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ApplicationPicker::insertingIntoFilter(QString::fromUtf8(c.filter), QString::fromUtf8(c.id)),
                  QString::fromUtf8(c.expected));
    }
}

class InstalledApplicationTests : public ::testing::Test {
protected:
    // The kde sub-folder exists for the case whose id joins the folder name and the file name.
    void SetUp() override { ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("applications/kde"))); }
    // Uses EXPECT rather than ASSERT because ASSERT works only in functions returning void; the
    // path is returned even if the open failed.
    QString write(const QString &relative, const QByteArray &content) const {
        const QString path = home.filePath(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QTemporaryDir home;
    QTemporaryDir elsewhere;
};

TEST_F(InstalledApplicationTests, ReadsTheIdAndNameOfAnApplication) {
    // /nonexistent comes first to show that a data folder which does not exist is passed over; ids
    // are taken relative to the applications folder under home.
    const QStringList folders{QStringLiteral("/nonexistent"), home.path()};
    struct Case {
        const char *name;
        QString path;
        std::optional<InstalledApplication> expected;
    };
    // Only the [Desktop Entry] group counts, and within it only the unlocalised Name, so Name[de]
    // and the action's Name are ignored. The id is the path below applications with / turned into
    // - and .desktop removed, so kde/dolphin.desktop gives kde-dolphin.
    const Case cases[] = {
        {"a plain entry",
         write(QStringLiteral("applications/org.gimp.GIMP.desktop"),
               "# comment\n[Desktop Entry]\nName[de]=Bild\nName=GNU Image Manipulation Program\nType=Application\n"
               "[Desktop Action new]\nName=New\n"),
         InstalledApplication{QStringLiteral("org.gimp.GIMP"), QStringLiteral("GNU Image Manipulation Program")}},
        {"a sub-folder's id joins with -",
         write(QStringLiteral("applications/kde/dolphin.desktop"), "[Desktop Entry]\nType=Application\nName=Dolphin\n"),
         InstalledApplication{QStringLiteral("kde-dolphin"), QStringLiteral("Dolphin")}},
        {"without a name, the id",
         write(QStringLiteral("applications/tool.desktop"), "[Desktop Entry]\nType=Application\n"),
         InstalledApplication{QStringLiteral("tool"), QStringLiteral("tool")}},
        {"a link is no application",
         write(QStringLiteral("applications/site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\n"), std::nullopt},
        {"a name in another group only",
         write(QStringLiteral("applications/odd.desktop"), "[Other]\nType=Application\nName=Odd\n"), std::nullopt},
        {"not a desktop file", write(QStringLiteral("applications/readme.txt"), "[Desktop Entry]\nType=Application\n"),
         std::nullopt},
        {"missing", home.filePath(QStringLiteral("applications/none.desktop")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Anything that is not an application entry reads as nullopt: a Link type, a name outside
        // the main group, another file extension, or a missing file.
        EXPECT_EQ(InstalledApplication::read(c.path, folders), c.expected);
    }

    // Outside the data folders the file's own name is the id.
    QFile outside(elsewhere.filePath(QStringLiteral("my.app.desktop")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("[Desktop Entry]\nType=Application\nName=Mine\n");
    outside.close();
    // Only the .desktop ending is removed, so my.app.desktop gives my.app with its inner dot kept.
    EXPECT_EQ(InstalledApplication::read(outside.fileName(), folders),
              (InstalledApplication{QStringLiteral("my.app"), QStringLiteral("Mine")}));
}

} // namespace
