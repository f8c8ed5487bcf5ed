/*
 * Renders a widget off screen into a transparent image and saves images as PNG files. render
 * polishes the widget and runs its layout before painting, so children have their final geometry;
 * a widget with an empty size takes its size hint instead. writePng sends each failure through one
 * lambda that logs to uiLog and fills `error` when one is given. It writes through a save file, so
 * a failed write leaves no partial file behind.
 */
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "BrindleUI/Rendering/UiLog.h"

#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

namespace OffscreenRender {

QImage render(QWidget &widget, qreal devicePixelRatio) {
    widget.ensurePolished();
    if (QLayout *layout = widget.layout()) layout->activate();
    const QSize size = widget.size().isEmpty() ? widget.sizeHint() : widget.size();
    widget.resize(size);
    // The image is in physical pixels: a 100 x 40 widget at ratio 2 gives a 200 x 80 image.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool writePng(const QImage &image, const QString &path, QString *error) {
    const auto fail = [&](const QString &why) {
        qCWarning(uiLog) << "Could not write the picture" << path << "-" << why;
        if (error) *error = why;
        return false;
    };
    if (image.isNull()) return fail(QStringLiteral("nothing was drawn"));
    // The file's own errors (a missing folder, no right to write) say more than the encoder's.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

} // namespace OffscreenRender
