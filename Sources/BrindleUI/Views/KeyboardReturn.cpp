#include "BrindleUI/Views/KeyboardReturn.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

void returnKeyboardWhenClosed(QDialog &dialog) {
    QWidget *focused = QApplication::focusWidget();
    const QPointer<QWidget> back = focused && focused->window() != &dialog ? focused : dialog.parentWidget();
    QObject::connect(&dialog, &QDialog::finished, &dialog, [back] {
        if (!back || !back->isVisible()) return;
        QWidget *window = back->window();
        window->activateWindow();
        window->raise();
        back->setFocus(Qt::ActiveWindowFocusReason);
    });
}
