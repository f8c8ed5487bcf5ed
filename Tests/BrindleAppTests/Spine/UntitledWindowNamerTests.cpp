/*
 * Checks that the namer, installed as an application-wide event filter, titles an untitled message
 * box once it is shown, while a box with its own title and a popup window keep theirs.
 */
#include "BrindleApp/Spine/UntitledWindowNamer.h"

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

TEST(UntitledWindowNamerTests, AnAlertShownWithoutATitleIsTitledWithTheInterfacesName) {
    UntitledWindowNamer namer;
    qApp->installEventFilter(&namer);
    QMessageBox untitled(QMessageBox::Warning, QString(), QStringLiteral("文本"));
    untitled.show();
    EXPECT_EQ(untitled.windowTitle(), "Varnel");
    QMessageBox titled(QMessageBox::Warning, QStringLiteral("全局排除应用"), QStringLiteral("文本"));
    titled.show();
    EXPECT_EQ(titled.windowTitle(), "全局排除应用") << "a title of its own is kept";
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    EXPECT_TRUE(popup.windowTitle().isEmpty());
    // Taken off the application before the namer goes out of scope at the end of the test.
    qApp->removeEventFilter(&namer);
}
