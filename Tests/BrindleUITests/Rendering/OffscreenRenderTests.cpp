/*
 * Renders a label that is never shown at pixel ratio 2 and checks the doubled 80 by 40 image, that
 * the label stays hidden, and that the black background is opaque.
 */
#include "BrindleUI/Rendering/OffscreenRender.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(OffscreenRenderTests, DrawsAWidgetIntoAnImageWithoutShowingIt) {
    QLabel label(QStringLiteral("设置"));
    label.setStyleSheet("background: black; color: white;");
    label.resize(40, 20);
    const QImage image = OffscreenRender::render(label, 2.0);
    EXPECT_EQ(image.size(), QSize(80, 40));
    EXPECT_FALSE(label.isVisible());
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
}
