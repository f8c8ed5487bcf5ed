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

} // namespace

void returnKeyboardWhenClosed(QDialog &dialog) {
    QWidget *focused = QApplication::focusWidget();
    const QPointer<QWidget> back = focused && focused->window() != &dialog ? focused : dialog.parentWidget();
    QObject::connect(&dialog, &QDialog::finished, &dialog, [back] {
        if (!back || !back->isVisible()) return;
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
