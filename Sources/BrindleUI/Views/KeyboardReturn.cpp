#include "BrindleUI/Views/KeyboardReturn.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

namespace {

void giveKeyboardTo(QWidget &control) {
    QWidget *window = control.window();
    window->activateWindow();
    window->raise();
    control.setFocus(Qt::ActiveWindowFocusReason);
}

// The control that had the keyboard, when it is in the window the dialog opens over. A dialog opened
// as another one closes can find the keyboard still on a window that closing dialog's sheet blocks;
// returning there would leave the sheet without keys, so the owner window's own last control is used.
QWidget *controlToReturnTo(const QDialog &dialog) {
    QWidget *focused = QApplication::focusWidget();
    QWidget *owner = dialog.parentWidget();
    if (!owner) return focused && focused->window() != &dialog ? focused : nullptr;
    QWidget *over = owner->window();
    if (focused && focused->window() == over) return focused;
    return over->focusWidget() ? over->focusWidget() : owner;
}

// `control`, or when it has gone from view meanwhile (the step of a guide it stood on was left,
// say) the control that now stands after it in Tab order, as Qt itself moves the keys off a
// control it hides. None once its window is gone.
QWidget *inView(QWidget *control) {
    if (!control || !control->window()->isVisible()) return nullptr;
    if (control->isVisible() && control->isEnabled()) return control;
    for (QWidget *next = control->nextInFocusChain(); next != control; next = next->nextInFocusChain())
        if (!next->isWindow() && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
            return next;
    return nullptr;
}

} // namespace

void returnKeyboardWhenClosed(QDialog &dialog) {
    const QPointer<QWidget> remembered = controlToReturnTo(dialog);
    QObject::connect(&dialog, &QDialog::finished, &dialog, [remembered] {
        const QPointer<QWidget> back = inView(remembered);
        if (!back) return;
        giveKeyboardTo(*back);
        // A dialog closed over a modal sheet: some window managers then hand the keyboard to the
        // window the sheet blocks, where nothing can be typed. While the sheet stays the modal one,
        // the keyboard is given back to it whenever another of this application's windows takes it.
        QWidget *sheet = back->window();
        if (QApplication::activeModalWidget() != sheet) return;
        auto *watch = new QObject(sheet);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watch, [watch, back, sheet](QWindow *now) {
            if (!back || QApplication::activeModalWidget() != sheet) return watch->deleteLater();
            if (now && now != sheet->windowHandle()) giveKeyboardTo(*back);
        });
    });
}
