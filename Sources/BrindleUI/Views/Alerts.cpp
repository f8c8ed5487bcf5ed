#include "BrindleUI/Views/Alerts.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleUI/Views/KeyboardReturn.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace Alerts {

namespace {

QMessageBox::Icon iconOf(Alert::Icon icon) {
    switch (icon) {
    case Alert::Icon::none:
        return QMessageBox::NoIcon;
    case Alert::Icon::information:
        return QMessageBox::Information;
    case Alert::Icon::warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(Alert::Role role) {
    switch (role) {
    case Alert::Role::accept:
        return QMessageBox::AcceptRole;
    case Alert::Role::reject:
        return QMessageBox::RejectRole;
    case Alert::Role::destructive:
        return QMessageBox::DestructiveRole;
    }
    return QMessageBox::AcceptRole;
}

// Where a button stands in the alert's own list: the box lays its buttons out by role and keeps
// them in that order, not in the caller's.
const char *const indexProperty = "alertButtonIndex";

} // namespace

QMessageBox *build(const Alert &alert, QWidget *parent) {
    const QString title = alert.title.isEmpty() ? AppIdentity::brandName() : alert.title;
    auto *box = new QMessageBox(iconOf(alert.icon), title, alert.message, QMessageBox::NoButton, parent);
    if (!alert.objectName.isEmpty()) box->setObjectName(alert.objectName);
    if (alert.plainText) box->setTextFormat(Qt::PlainText);
    box->setInformativeText(alert.informativeText);
    if (alert.selectableText) box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QList<QPushButton *> added;
    QPushButton *escape = nullptr;
    for (const Alert::Button &button : alert.buttons) {
        QPushButton *made = box->addButton(button.text, roleOf(button.role));
        if (!button.objectName.isEmpty()) made->setObjectName(button.objectName);
        made->setProperty(indexProperty, static_cast<int>(added.size()));
        if (!escape && button.role == Alert::Role::reject) escape = made;
        added.append(made);
    }
    if (added.isEmpty())
        box->setStandardButtons(QMessageBox::Ok);
    else if (alert.defaultButton >= 0 && alert.defaultButton < added.size())
        box->setDefaultButton(added[alert.defaultButton]);
    if (escape) box->setEscapeButton(escape);
    if (alert.buttonHelp)
        for (QAbstractButton *button : box->buttons())
            button->setToolTip(button->text());
    if (!alert.checkBox.isEmpty()) {
        auto *tick = new QCheckBox(alert.checkBox, box);
        tick->setObjectName(QStringLiteral("alertCheckBox"));
        box->setCheckBox(tick);
    }
    if (alert.staysOnTop) box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

QMessageBox *open(const Alert &alert, Answered answered, QWidget *parent) {
    QMessageBox *box = build(alert, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
        if (!answered) return;
        AlertAnswer answer;
        // A described alert's buttons carry their place; the lone OK of an alert without any is 0.
        if (QAbstractButton *clicked = box->clickedButton())
            answer.button = clicked->property(indexProperty).isValid() ? clicked->property(indexProperty).toInt() : 0;
        answer.checked = box->checkBox() && box->checkBox()->isChecked();
        answered(answer);
    });
    if (alert.modality == Alert::Modality::modeless) {
        box->setModal(false);
        box->show();
        return box;
    }
    if (parent) {
        // Over a window, the keyboard goes back where it was once the alert is answered.
        returnKeyboardWhenClosed(*box);
        box->open();
        // Shown without being made active, the alert would leave the keys with whatever window the
        // window manager last chose, often the very window the alert now blocks.
        box->raise();
        box->activateWindow();
        return box;
    }
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace Alerts
