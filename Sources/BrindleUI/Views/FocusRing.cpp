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

// The ring drawn on a control's own edge, over it and its scroll bars: for a control that fills
// the space it is given, round which a ring outside would be cut off.
class InnerRing final : public QWidget {
public:
    InnerRing(QWidget &control, QColor color)
        : QWidget(control.parentWidget()), control_(&control), color_(std::move(color)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        control.installEventFilter(this);
        follow();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == control_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) follow();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        paint(painter, QRectF(rect()), color_, 6);
    }

private:
    void follow() {
        setGeometry(control_->geometry());
        raise();
    }

    QPointer<QWidget> control_;
    QColor color_;
};

enum class Ring { none, outside, inside };

Ring ringOf(QWidget *control) {
    if (qobject_cast<QPushButton *>(control) || qobject_cast<QCheckBox *>(control) ||
        qobject_cast<QRadioButton *>(control))
        return Ring::outside;
    // A text to read that the keys scroll shows no caret, so nothing else says it has them.
    if (const auto *text = qobject_cast<QPlainTextEdit *>(control))
        return text->isReadOnly() ? Ring::inside : Ring::none;
    const auto *list = qobject_cast<QComboBox *>(control);
    return list && !list->isEditable() ? Ring::outside : Ring::none;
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
    auto ring = std::make_shared<QPointer<QWidget>>();
    const QPointer<QWidget> followed(&window);
    QObject::connect(qApp, &QApplication::focusChanged, &window, [ring, followed, color](QWidget *, QWidget *now) {
        if (QWidget *old = *ring) {
            if (auto *frame = dynamic_cast<RingFrame *>(old)) frame->setWidget(nullptr);
            old->hide();
            old->deleteLater();
        }
        *ring = nullptr;
        if (!now || !followed || !belongsTo(now, followed)) return;
        switch (ringOf(now)) {
        case Ring::outside:
            *ring = new RingFrame(*now, color);
            break;
        case Ring::inside:
            if (now->parentWidget()) *ring = new InnerRing(*now, color);
            break;
        case Ring::none:
            break;
        }
    });
}

} // namespace FocusRing
