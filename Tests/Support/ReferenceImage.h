#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

// Compares a rendered picture with a committed reference PNG. A pixel differs when its distance
// passes `tolerance`; up to `differingShare` of the pixels may differ, so that a slightly
// different rasteriser of the same fonts still passes. With BRINDLE_UPDATE_REFERENCE_IMAGES set,
// the picture becomes the new reference instead. When the comparison fails and `actualCopyPath`
// is given, what was drawn is kept under that file name in a folder of the test process's own,
// whose path the failure names.
namespace ReferenceImage {

enum class Distance { channels, alphaOnly };

// The largest difference of the four channels.
int channelDistance(QRgb a, QRgb b);

void expectMatches(const QImage &actual, const QString &referencePath, const QString &actualCopyPath = {},
                   Distance distance = Distance::channels, int tolerance = 40, double differingShare = 0.002);

} // namespace ReferenceImage
