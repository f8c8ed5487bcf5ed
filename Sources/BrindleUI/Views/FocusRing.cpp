#include "BrindleUI/Views/FocusRing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace FocusRing {

namespace {

// Qt's focus frame keeps itself round its widget as the widget moves, resizes, hides or changes
// parents; only what it draws is ours.
class RingFrame final : public QFocusFrame {
public:
    RingFrame(QWidget &control, QColor color) : color_(std::move(color)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setWidget(&control);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The frame is a band a few pixels wide round its widget (the rest is masked away), so the
        // ring stands just outside the control and hides nothing of it.
        QPainter painter(this);
        const QRectF box(rect());
        paint(painter, box, color_, std::min<qreal>(7, box.height() / 2));
    }

private:
    QColor color_;
};

bool takesRing(QWidget *control) {
    if (qobject_cast<QPushButton *>(control) || qobject_cast<QCheckBox *>(control) ||
        qobject_cast<QRadioButton *>(control))
        return true;
    // A text to read that the keys scroll shows no caret, so nothing else says it has them.
    if (const auto *text = qobject_cast<QPlainTextEdit *>(control)) return text->isReadOnly();
    const auto *list = qobject_cast<QComboBox *>(control);
    return list && !list->isEditable();
}

// Whether `control` stands in `window` or in a dialog or alert that `window` owns.
bool belongsTo(const QWidget *control, const QWidget *window) {
    for (const QWidget *top = control->window(); top;
         top = top->parentWidget() ? top->parentWidget()->window() : nullptr)
        if (top == window) return true;
    return false;
}

} // namespace

void paint(QPainter &painter, const QRectF &box, const QColor &color, qreal radius) {
    const QRectF ring = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, radius, radius);
    painter.restore();
}

void follow(QWidget &window, const QColor &color) {
    // One ring at a time; a ring goes with the parent it was put in, so it is made again when gone.
    auto ring = std::make_shared<QPointer<RingFrame>>();
    const QPointer<QWidget> followed(&window);
    QObject::connect(qApp, &QApplication::focusChanged, &window, [ring, followed, color](QWidget *, QWidget *now) {
        if (RingFrame *old = *ring) {
            old->setWidget(nullptr);
            old->deleteLater();
        }
        *ring = nullptr;
        if (!now || !followed || !takesRing(now) || !belongsTo(now, followed)) return;
        *ring = new RingFrame(*now, color);
    });
}

} // namespace FocusRing
