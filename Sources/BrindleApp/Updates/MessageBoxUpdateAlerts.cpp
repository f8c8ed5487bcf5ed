#include "BrindleApp/Updates/UpdateAlerts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

int MessageBoxUpdateAlerts::ask(Style style, const QString &message, const QString &informativeText,
                                const QStringList &buttons) {
    QMessageBox box(style == Style::warning ? QMessageBox::Warning : QMessageBox::Information, QString(), message);
    box.setInformativeText(informativeText);
    QList<QPushButton *> added;
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        QPushButton *button =
            box.addButton(buttons[index], index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        button->setToolTip(buttons[index]);
        added.append(button);
    }
    if (!added.isEmpty()) box.setDefaultButton(added.first());
    box.activateWindow();
    box.exec();
    return static_cast<int>(added.indexOf(static_cast<QPushButton *>(box.clickedButton())));
}
