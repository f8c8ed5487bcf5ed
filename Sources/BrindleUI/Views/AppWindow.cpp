#include "BrindleUI/Views/AppWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>

AppWindow::AppWindow(QWidget *parent) : QWidget(parent, Qt::Window) {}

// The focused widget's own slot: text fields and editors have select-all, copy, paste and cut;
// a widget without the slot lets the shortcut go on.
static bool sendToFocus(QWidget *window, const char *slot) {
    QWidget *focus = window->focusWidget();
    if (!focus) focus = QApplication::focusWidget();
    if (!focus || focus->window() != window) return false;
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) < 0) return false;
    return QMetaObject::invokeMethod(focus, slot);
}

bool AppWindow::performKeyEquivalent(const QKeyEvent &event) {
    // Keypad keys carry their own flag; Ctrl with anything else (Shift, Alt) is someone else's.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    switch (event.key()) {
    case Qt::Key_A:
        return sendToFocus(this, "selectAll");
    case Qt::Key_C:
        return sendToFocus(this, "copy");
    case Qt::Key_V:
        return sendToFocus(this, "paste");
    case Qt::Key_X:
        return sendToFocus(this, "cut");
    case Qt::Key_W:
        close();
        return true;
    case Qt::Key_M:
        if (!(windowFlags() & Qt::WindowMinimizeButtonHint)) return false;
        showMinimized();
        return true;
    default:
        return false;
    }
}

bool AppWindow::event(QEvent *event) {
    // A key the focused widget left alone comes up to the window.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (performKeyEquivalent(*key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}
