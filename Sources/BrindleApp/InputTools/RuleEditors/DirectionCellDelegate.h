#pragma once

#include "BrindleApp/InputTools/RuleEditors/RuleCellDelegate.h"

// The gesture column: two menus of the eight directions, the second one also "None". The first
// menu sets a one-stroke gesture; the second adds or drops the second stroke. The model takes the
// strokes as their stored raw values. Main thread.
class DirectionCellDelegate final : public RuleCellDelegate {
    Q_OBJECT
public:
    struct Texts {
        QString none;
        QString firstToolTip;
        QString secondToolTip;
    };

    DirectionCellDelegate(RuleTableView &view, Texts texts);

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QWidget *makeControl(const QPersistentModelIndex &index) override;

private:
    Texts texts_;
};
