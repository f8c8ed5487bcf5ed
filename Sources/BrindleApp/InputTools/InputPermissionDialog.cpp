#include "BrindleApp/InputTools/InputPermissionDialog.h"

#include <QMessageBox>

namespace InputPermissionDialog {

void show(InputPermissionState state, const AppText &text, QWidget *parent) {
    auto *box =
        new QMessageBox(QMessageBox::Information, title(text), explanation(state, text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setModal(false);
    box->show();
}

} // namespace InputPermissionDialog
