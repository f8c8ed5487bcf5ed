#include "BrindleUI/Rendering/OffscreenRender.h"
#include "BrindleUI/Rendering/UiLog.h"

#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QWidget>

namespace OffscreenRender {

QImage render(QWidget &widget, qreal devicePixelRatio) {
    widget.ensurePolished();
    if (QLayout *layout = widget.layout()) layout->activate();
    const QSize size = widget.size().isEmpty() ? widget.sizeHint() : widget.size();
    widget.resize(size);
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool writePng(const QImage &image, const QString &path) {
    QImageWriter writer(path, "png");
    if (writer.write(image)) return true;
    qCWarning(uiLog) << "Could not write the picture" << path << "-" << writer.errorString();
    return false;
}

} // namespace OffscreenRender
