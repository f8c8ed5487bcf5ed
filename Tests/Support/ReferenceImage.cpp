/*
 * Compares a rendered image pixel by pixel with a reference PNG under a tolerance and an allowed
 * share of differing pixels, or overwrites the reference when the update variable is set. On a
 * missing reference, a size mismatch or too many differing pixels, keepCopy saves the rendered
 * image into a temporary folder of this process and adds a failure naming its path.
 */
#include "ReferenceImage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace ReferenceImage {

namespace {
// A failed comparison keeps what was drawn in a folder of this test process's own, made on the
// first failure and left for a look, so runs side by side never overwrite each other's pictures.
QString keptCopyPath(const QString &requested) {
    // The folder is made once, on the first call, and is neither auto-removed nor deleted, so the
    // kept pictures outlive the run.
    static QTemporaryDir *folder = [] {
        auto *made = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/brindle-pictures-XXXXXX"));
        made->setAutoRemove(false);
        return made;
    }();
    if (!folder->isValid()) return {};
    // Only the file name of the requested path is kept, so two requests with the same file name in
    // different folders land on the same file.
    return folder->filePath(QFileInfo(requested).fileName());
}

void keepCopy(const QImage &actual, const QString &requested) {
    if (requested.isEmpty()) return;
    const QString path = keptCopyPath(requested);
    // The extra failure is added only when the copy was written.
    if (!path.isEmpty() && actual.save(path, "PNG")) ADD_FAILURE() << "what was drawn: " << path.toStdString();
}
} // namespace

int channelDistance(QRgb a, QRgb b) {
    // For (10,20,30,255) against (12,60,30,250) this gives max(2,40,0,5) = 40, which with the
    // default tolerance of 40 does not count as differing.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

void expectMatches(const QImage &actual, const QString &referencePath, const QString &actualCopyPath, Distance distance,
                   int tolerance, double differingShare) {
    if (qEnvironmentVariableIsSet("BRINDLE_UPDATE_REFERENCE_IMAGES")) {
        ASSERT_TRUE(actual.save(referencePath, "PNG")) << referencePath.toStdString();
        return;
    }
    const QImage reference(referencePath);
    // keepCopy comes before the assertion, because a failing ASSERT returns from the function.
    if (reference.isNull()) keepCopy(actual, actualCopyPath);
    ASSERT_FALSE(reference.isNull()) << "missing reference " << referencePath.toStdString();
    // Both images are converted to ARGB32 so pixel() compares the same channel layout whatever
    // format each loaded as.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage r = reference.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != r.size()) keepCopy(actual, actualCopyPath);
    ASSERT_EQ(a.size(), r.size());
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = r.pixel(x, y);
            const int d = distance == Distance::alphaOnly ? std::abs(qAlpha(p) - qAlpha(q)) : channelDistance(p, q);
            differing += d > tolerance;
        }
    // A 640x480 image has 307200 pixels; with the default share of 0.002, up to 614 of them may
    // differ.
    const double share = double(differing) / double(a.width() * a.height());
    EXPECT_LE(share, differingShare) << differing << " pixels differ from " << referencePath.toStdString();
    if (share > differingShare) keepCopy(actual, actualCopyPath);
}

} // namespace ReferenceImage
