#pragma once

#include "BrindleApp/InputTools/RuleEditors/RuleCellDelegate.h"
#include "BrindleUI/Theme/Symbols.h"

#include <optional>

// A column of free text, stored exactly as typed when the field is left or Return is pressed.
// It may carry a small button after the field, which only says it was clicked, and a warning an
// empty field shows in its place when leaving it empty has a meaning a user would not guess.
// Main thread.
class TextCellDelegate final : public RuleCellDelegate {
    Q_OBJECT
public:
    struct Button {
        Symbol symbol;
        QString name;
        QString accessibleName;
        QString toolTip;
    };

    // `fieldName` names each field (for tests and accessibility).
    TextCellDelegate(RuleTableView &view, QString fieldName, std::optional<Button> button = std::nullopt,
                     QString emptyWarning = {});

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

Q_SIGNALS:
    // `anchor` is the button, for what it opens to point at.
    void buttonClicked(const QModelIndex &index, QWidget *anchor);

protected:
    QWidget *makeControl(const QPersistentModelIndex &index) override;

private:
    QString fieldName_;
    std::optional<Button> button_;
    QString emptyWarning_;
};
