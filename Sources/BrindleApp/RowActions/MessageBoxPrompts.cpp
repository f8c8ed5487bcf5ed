#include "BrindleApp/RowActions/MessageBoxPrompts.h"

#include "BrindleApp/RowActions/RowActionTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>

namespace {
// Resting the pointer on a button tells what it does, in its own words.
void addButtonHelp(QMessageBox &box) {
    for (QAbstractButton *button : box.buttons())
        button->setToolTip(button->text());
}

int run(QMessageBox &box) {
    addButtonHelp(box);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    return box.exec();
}
} // namespace

std::unique_ptr<QMessageBox> MessageBoxPrompts::alertBox(const QString &message, const QString &informativeText,
                                                         const AppText &text) {
    auto box = std::make_unique<QMessageBox>();
    box->setObjectName(QStringLiteral("rowActionAlert"));
    box->setIcon(QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setInformativeText(informativeText);
    box->addButton(RowActionTexts::gotIt(text.language), QMessageBox::AcceptRole);
    addButtonHelp(*box);
    return box;
}

std::unique_ptr<QMessageBox> MessageBoxPrompts::clearBox(const QString &title, const QString &detail) {
    auto box = std::make_unique<QMessageBox>();
    box->setObjectName(QStringLiteral("clearConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(detail);
    QPushButton *clear = box->addButton(RowActionTexts::clearButton(), QMessageBox::AcceptRole);
    clear->setObjectName(QStringLiteral("clearButton"));
    QPushButton *cancel = box->addButton(RowActionTexts::cancelButton(), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    box->setDefaultButton(clear);
    box->setEscapeButton(cancel);
    auto *dontAsk = new QCheckBox(RowActionTexts::dontAskAgain(), box.get());
    dontAsk->setObjectName(QStringLiteral("dontAskAgain"));
    box->setCheckBox(dontAsk);
    addButtonHelp(*box);
    return box;
}

void MessageBoxPrompts::showAlert(const QString &message, const QString &informativeText) {
    const std::unique_ptr<QMessageBox> box = alertBox(message, informativeText, text_);
    run(*box);
}

void MessageBoxPrompts::showOpenFailure(const QString &message, const QString &error) {
    QMessageBox box;
    box.setObjectName(QStringLiteral("openFailureAlert"));
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(error);
    run(box);
}

RowActionPrompts::ClearAnswer MessageBoxPrompts::askToClear(const QString &title, const QString &detail) {
    const std::unique_ptr<QMessageBox> box = clearBox(title, detail);
    run(*box);
    ClearAnswer answer;
    answer.confirmed = box->clickedButton() == box->findChild<QPushButton *>(QStringLiteral("clearButton"));
    answer.dontAskAgain = box->checkBox() && box->checkBox()->isChecked();
    return answer;
}
