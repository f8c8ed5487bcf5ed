#include "ReferenceImage.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace ReferenceImage {

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

void expectMatches(const QImage &actual, const QString &referencePath, const QString &actualCopyPath, Distance distance,
                   int tolerance, double differingShare) {
    if (qEnvironmentVariableIsSet("BRINDLE_UPDATE_REFERENCE_IMAGES")) {
        ASSERT_TRUE(actual.save(referencePath, "PNG")) << referencePath.toStdString();
        return;
    }
    if (!actualCopyPath.isEmpty()) {
        QDir().mkpath(QFileInfo(actualCopyPath).absolutePath());
        actual.save(actualCopyPath, "PNG");
    }
    const QImage reference(referencePath);
    ASSERT_FALSE(reference.isNull()) << "missing reference " << referencePath.toStdString();
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage r = reference.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(a.size(), r.size());
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = r.pixel(x, y);
            const int d = distance == Distance::alphaOnly ? std::abs(qAlpha(p) - qAlpha(q)) : channelDistance(p, q);
            differing += d > tolerance;
        }
    EXPECT_LE(double(differing) / double(a.width() * a.height()), differingShare)
        << differing << " pixels differ from " << referencePath.toStdString();
}

} // namespace ReferenceImage
