#pragma once

#include "BrindleApp/InputTools/RuleEditors/RuleCellDelegate.h"

// A column of shortcuts: each cell a button that shows the shortcut and starts recording one,
// and a keyboard button that opens a sheet to set it by hand. The recording itself is the
// editor's: the delegate only shows which cell records. Main thread.
class ShortcutCellDelegate final : public RuleCellDelegate {
    Q_OBJECT
public:
    struct Texts {
        QString recordToolTip;
        QString recording; // shown on the button of the cell that records
        QString manual;    // the keyboard button's tooltip and accessible name
    };

    ShortcutCellDelegate(RuleTableView &view, Texts texts);

    // The cell that now records; an invalid index for none.
    void setRecording(const QModelIndex &index);
    QModelIndex recording() const { return recording_; }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

Q_SIGNALS:
    void recordClicked(const QModelIndex &index);
    void manualClicked(const QModelIndex &index);

protected:
    QWidget *makeControl(const QPersistentModelIndex &index) override;

private:
    Texts texts_;
    QPersistentModelIndex recording_;
};
