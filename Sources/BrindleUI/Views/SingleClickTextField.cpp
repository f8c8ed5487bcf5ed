/*
 * Activates the field's window and gives the field focus before the normal press handling, so one
 * click places the caret.
 */
#include "BrindleUI/Views/SingleClickTextField.h"

#include <QMouseEvent>

SingleClickTextField::SingleClickTextField(QWidget *parent) : QLineEdit(parent) {}

void SingleClickTextField::mousePressEvent(QMouseEvent *event) {
    if (QWidget *top = window()) top->activateWindow();
    setFocus(Qt::MouseFocusReason);
    QLineEdit::mousePressEvent(event);
}
