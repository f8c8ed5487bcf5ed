#pragma once

class QDialog;

// When `dialog` closes, the keyboard goes back to the control that had it as the dialog opened
// (else to the dialog's owner), in that control's window. Left to choose, a window manager may
// give it to a window the owner's sheet blocks, or to some other application. Main thread.
void returnKeyboardWhenClosed(QDialog &dialog);
