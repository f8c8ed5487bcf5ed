/*
 * Photographs the real message-box failure alert in English and in Simplified Chinese and compares
 * each picture with a stored reference image. photographAndAnswer queues a zero-delay timer before
 * calling ask(). Because the box runs its own modal loop, that timer fires inside it, re-queues
 * itself until the box is visible, grabs it and clicks the chosen button, which lets ask() return.
 */
#include "BrindleApp/Updates/UpdateAlerts.h"
#include "BrindleApp/Updates/UpdateTexts.h"
#include "ReferenceImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Photographs the alert once it is up, then answers it with `button`.
QImage photographAndAnswer(const std::function<int()> &ask, int button, int *choice) {
    QImage picture;
    // look re-arms itself through singleShot(0) until a visible QMessageBox is the active modal
    // widget, so it is independent of how many event-loop turns showing the box takes.
    std::function<void()> look = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(0, look);
            return;
        }
        picture = box->grab().toImage();
        // The index follows the order of the box's button list; the test passes 1 to pick the
        // second button, "Later".
        box->buttons().value(button)->click();
    };
    QTimer::singleShot(0, look);
    *choice = ask();
    return picture;
}
} // namespace

// The failure alert as the user reads it: the usual text, then apart from it why, and both buttons.
TEST(UpdateAlertPictureTest, TheFailureAlertShowsWhyUnderTheUsualText) {
    struct Case {
        AppLanguage language;
        const char *file;
    };
    for (const Case c :
         {Case{AppLanguage::english, "failure-en.png"}, Case{AppLanguage::simplifiedChinese, "failure-zh.png"}}) {
        SCOPED_TRACE(c.file);
        MessageBoxUpdateAlerts alerts;
        // Index 0 opens the download page and index 1 is "Later", so clicking index 1 must come
        // back as choice 1.
        const QStringList buttons{UpdateTexts::openDownloadPage(c.language), UpdateTexts::later(c.language)};
        int choice = -1;
        const QImage picture = photographAndAnswer(
            [&] {
                return alerts.ask(UpdateAlerts::Style::warning, UpdateTexts::automaticUpdateFailed(c.language),
                                  UpdateTexts::automaticUpdateFailedDetail(UpdateFailure::invalidSignature, c.language),
                                  buttons);
            },
            1, &choice);
        // A null picture means the timer never found a visible box before ask() returned.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(choice, 1);
        // The first path is the reference under the test data's Updates folder; the second is in
        // the temporary directory, named after the case's file.
        ReferenceImage::expectMatches(picture, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Updates/") + c.file,
                                      QDir::tempPath() + QStringLiteral("/brindle-update-") + c.file);
    }
}
