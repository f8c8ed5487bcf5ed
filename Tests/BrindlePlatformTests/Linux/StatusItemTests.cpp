#include "Platform/Linux/WindowStatusItem.h"
#include "Platform/StatusItem/TemplateImage.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(StatusItemTests, TintingKeepsAlphaAndReplacesColour) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 200));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage tinted = TemplateImage::tinted(image, Qt::white);
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(255, 255, 255, 200));
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 0);
}

TEST(StatusItemTests, FallbackWindowShowsThePictureAndReportsBothButtons) {
    WindowStatusItem item;
    QImage picture(40, 18, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 0, 230));
    item.setImage(picture);
    item.setToolTip("Codex quota remaining 42%", "View quotas and Codex tasks");
    item.setVisible(true);
    ASSERT_TRUE(item.isVisible());
    EXPECT_EQ(item.window()->toolTip(), "Codex quota remaining 42%\nView quotas and Codex tasks");
    EXPECT_TRUE(item.window()->testAttribute(Qt::WA_AlwaysShowToolTips)) << "it is never the active window";
    EXPECT_GE(item.window()->width(), 40);
    ASSERT_TRUE(item.screenGeometry().has_value());

    QSignalSpy clicks(&item, &StatusItem::clicked);
    QTest::mouseClick(item.window(), Qt::LeftButton);
    QTest::mouseClick(item.window(), Qt::RightButton);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0][0].value<StatusItemClick>(), StatusItemClick::left);
    EXPECT_EQ(clicks[1][0].value<StatusItemClick>(), StatusItemClick::right);

    item.setVisible(false);
    EXPECT_FALSE(item.screenGeometry().has_value());
}
