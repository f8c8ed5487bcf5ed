/*
 * Gives the status item a frameless tool window of its own. The window paints the wide template
 * tinted with the palette's window-text colour and reports left and right mouse releases as clicks
 * of the owning WindowStatusItem. The item owns the window through a raw pointer deleted in its
 * destructor, and the window keeps a back pointer to the item for its signals. place() sizes the
 * window to the last image and pins it near the top-right of the primary screen's available area;
 * it runs whenever the image changes or the window is shown.
 */
#include "Platform/Linux/WindowStatusItem.h"

#include "Platform/StatusItem/TemplateImage.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
class StatusItemWindow final : public QWidget {
public:
    // With no parent widget this is a top-level window; the flags keep it frameless, above other
    // windows and out of the focus chain.
    explicit StatusItemWindow(WindowStatusItem *owner)
        : QWidget(nullptr,
                  Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
          owner_(owner) {
        setObjectName(QStringLiteral("statusItemWindow"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        // The window never takes focus, and Qt shows tips only over active windows otherwise.
        setAttribute(Qt::WA_AlwaysShowToolTips);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const QImage shown = TemplateImage::tinted(image, palette().color(QPalette::WindowText));
        // Dividing by the device pixel ratio gives the size in logical pixels, so a 48 by 32
        // picture at ratio 2 is centred as 24 by 16.
        const QSizeF size = QSizeF(shown.size()) / shown.devicePixelRatio();
        painter.drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), shown);
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton)
            Q_EMIT owner_->clicked(StatusItemClick::left, event->globalPosition().toPoint());
        else if (event->button() == Qt::RightButton)
            Q_EMIT owner_->clicked(StatusItemClick::right, event->globalPosition().toPoint());
    }

private:
    WindowStatusItem *owner_;
};
} // namespace

// The window is made at once but stays hidden until setVisible(true).
WindowStatusItem::WindowStatusItem(QObject *parent) : StatusItem(parent), window_(new StatusItemWindow(this)) {}

WindowStatusItem::~WindowStatusItem() { delete window_; }

void WindowStatusItem::setImage(const QImage &templateImage, const QList<QImage> &) {
    // The window has room for the wide picture, which says more than the square ones.
    if (templateImage == lastImage_) return;
    lastImage_ = templateImage;
    // The cast holds because window_ is only ever made as a StatusItemWindow, in the constructor.
    static_cast<StatusItemWindow *>(window_)->image = templateImage;
    place();
    window_->update();
}

void WindowStatusItem::setToolTip(const QString &accessibilityLabel, const QString &help) {
    window_->setToolTip(help.isEmpty() ? accessibilityLabel : accessibilityLabel + u'\n' + help);
    window_->setAccessibleName(accessibilityLabel);
}

void WindowStatusItem::setVisible(bool visible) {
    // Placing the window before showing it keeps it from appearing at its old size or position.
    if (visible) place();
    window_->setVisible(visible);
}

bool WindowStatusItem::isVisible() const { return window_->isVisible(); }

std::optional<QRect> WindowStatusItem::screenGeometry() const {
    if (!window_->isVisible()) return std::nullopt;
    return window_->frameGeometry();
}

void WindowStatusItem::place() {
    // A ratio below 1 counts as 1. Example: a 64 by 20 picture at ratio 2 is 32 by 10 logical
    // pixels; 32 plus 12 gives a width of 44, and 10 plus 6 is under the minimum, so the height is
    // 24.
    const QSizeF imageSize = QSizeF(lastImage_.size()) / std::max<qreal>(1, lastImage_.devicePixelRatio());
    const QSize size(static_cast<int>(imageSize.width()) + 12, std::max(24, static_cast<int>(imageSize.height()) + 6));
    window_->resize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With no primary screen the window is resized but not moved.
        window_->move(area.right() - size.width() - 8, area.top() + 4);
    }
}
