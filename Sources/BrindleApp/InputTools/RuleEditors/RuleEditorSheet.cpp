#include "BrindleApp/InputTools/RuleEditors/RuleEditorSheet.h"

#include "BrindleUI/Theme/Theme.h"

#include <QPushButton>
#include <QVBoxLayout>

RuleEditorSheet::RuleEditorSheet(QWidget *owner, std::function<void()> onDismiss)
    : QDialog(owner ? owner->window() : nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      onDismiss_(std::move(onDismiss)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setPalette(Theme::Settings::palette());
    setAutoFillBackground(true);
}

RuleEditorSheet *RuleEditorSheet::open(QWidget *owner, QWidget *content, const QString &title,
                                       std::function<void()> onDismiss) {
    auto *sheet = new RuleEditorSheet(owner, std::move(onDismiss));
    sheet->setObjectName(QStringLiteral("ruleEditorSheet"));
    sheet->setWindowTitle(title);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    sheet->setFixedSize(content->size());
    // A button made the default before its content had a dialog is unknown to the dialog, which on
    // show would make the first button of the tab order the default too, and Return would press that.
    for (QPushButton *button : content->findChildren<QPushButton *>()) {
        if (!button->isDefault()) continue;
        button->setDefault(false);
        button->setDefault(true);
    }
    if (QWidget *parent = sheet->parentWidget()) {
        QRect frame(QPoint(), content->size());
        frame.moveCenter(parent->geometry().center());
        sheet->move(frame.topLeft());
    }
    sheet->show();
    sheet->activateWindow();
    return sheet;
}

void RuleEditorSheet::finish() {
    if (finished_) return;
    finished_ = true;
    hide();
    deleteLater();
}

void RuleEditorSheet::reject() {
    if (finished_) return;
    if (onDismiss_)
        onDismiss_();
    else
        finish();
}
