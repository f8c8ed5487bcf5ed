#include "BrindleUI/Views/AppWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {
QList<AppWindow *> &liveWindows() {
    static QList<AppWindow *> windows;
    return windows;
}
QList<QPointer<QAction>> &applicationActions() {
    static QList<QPointer<QAction>> actions;
    return actions;
}
} // namespace

AppWindow::AppWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
    liveWindows().append(this);
    for (const QPointer<QAction> &action : std::as_const(applicationActions()))
        if (action) addAction(action);
}

AppWindow::~AppWindow() { liveWindows().removeOne(this); }

void AppWindow::setApplicationActions(const QList<QAction *> &actions) {
    for (AppWindow *window : std::as_const(liveWindows()))
        for (const QPointer<QAction> &old : std::as_const(applicationActions()))
            if (old) window->removeAction(old);
    applicationActions().clear();
    for (QAction *action : actions)
        applicationActions().append(action);
    for (AppWindow *window : std::as_const(liveWindows()))
        window->addActions(actions);
}

QList<QAction *> AppWindow::sharedActions() {
    QList<QAction *> actions;
    for (const QPointer<QAction> &action : std::as_const(applicationActions()))
        if (action) actions << action;
    return actions;
}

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

bool AppWindow::takeShortcut(const QKeyEvent &event) {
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

void AppWindow::setLastTabStops(const QList<QWidget *> &controls) {
    lastTabStops_.clear();
    for (QWidget *control : controls)
        lastTabStops_ << control;
    placeLastTabStops();
}

void AppWindow::placeLastTabStops() {
    // A widget added to a window joins the end of its Tab order; the last stops are moved back
    // behind it just before the order is used: as the window becomes active and takes its first
    // focus, and as Tab moves the keys.
    QWidget *last = nullptr;
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() != Qt::NoFocus && !lastTabStops_.contains(widget) &&
            std::none_of(lastTabStops_.cbegin(), lastTabStops_.cend(),
                         [widget](const QPointer<QWidget> &stop) { return stop && stop->isAncestorOf(widget); }))
            last = widget;
    for (const QPointer<QWidget> &stop : std::as_const(lastTabStops_)) {
        if (!stop || !last) continue;
        QWidget::setTabOrder(last, stop);
        last = stop;
    }
}

bool AppWindow::focusNextPrevChild(bool next) {
    if (!lastTabStops_.isEmpty()) placeLastTabStops();
    return QWidget::focusNextPrevChild(next);
}

bool AppWindow::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate && !lastTabStops_.isEmpty()) placeLastTabStops();
    // A key the focused widget left alone comes up to the window.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (takeShortcut(*key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void AppWindow::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    Qt::WindowStates refused;
    if (!(windowFlags() & Qt::WindowMinimizeButtonHint)) refused |= Qt::WindowMinimized;
    if (!(windowFlags() & Qt::WindowMaximizeButtonHint)) refused |= Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(windowState() & refused)) return;
    // After the window manager's change has run its course, not inside it.
    const QPointer<AppWindow> self(this);
    QTimer::singleShot(0, this, [self, refused] {
        if (!self || !(self->windowState() & refused)) return;
        self->setWindowState(self->windowState() & ~refused);
        if (self->isVisible()) {
            self->showNormal();
            self->raise();
        }
    });
}
