/*
 * Records the island preview's open-and-close animation as PNG frames on a manual clock. It then
 * checks, by counting opaque sample points, that the island grows while opening and shrinks while
 * closing. The status stays at -1 until the preview calls its exit callback, and that call is what
 * ends the stepping loop.
 */
#include "BrindleApp/Preview/IslandPreview.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "ManualScheduler.h"

#include "TemporaryHome.h"
#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// How much of the picture the island covers.
int coveredPixels(const QImage &image) {
    // Samples every second pixel in each direction, so a 100x50 image gives 50x25 = 1250 points; a
    // count only means something next to another frame of the same size.
    int covered = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            covered += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return covered;
}

TEST(IslandPreviewRecordingTests, TheFramesCatchTheIslandOnItsWayOpenAndClosed) {
    TemporaryHome home;
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    int status = -1;
    IslandPreview preview(QStringLiteral("tasks"), {}, defaults, scheduler, home.environment(),
                          [&](int code) { status = code; });
    const QString folder = home.path() + QStringLiteral("/frames");
    preview.recordAnimation(folder);
    // The manual clock moves in small steps, and the event loop turns between them as it would.
    for (int step = 0; status < 0 && step < 1000; ++step) {
        // At most 1000 steps of 0.005 s, five seconds of manual time, before the assertion below
        // reports a preview that never exited.
        scheduler.advance(0.005);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(status, 0);
    const auto covered = [&](const char *name) {
        const QImage image(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        EXPECT_FALSE(image.isNull()) << name;
        return coveredPixels(image);
    };
    const int closed = covered("closed");
    const int open60 = covered("open-060");
    const int open150 = covered("open-150");
    const int open360 = covered("open-360");
    const int close80 = covered("close-080");
    const int close320 = covered("close-320");
    EXPECT_LT(closed, open60) << "already on its way after 60 ms";
    EXPECT_LT(open60, open150);
    EXPECT_LT(open150, open360) << "still growing after 150 ms";
    EXPECT_LT(close80, open360);
    EXPECT_GT(close80, close320) << "still closing after 80 ms";
    EXPECT_GE(close320, closed);
}

} // namespace
