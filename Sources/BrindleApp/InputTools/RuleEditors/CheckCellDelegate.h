#pragma once

#include "BrindleApp/InputTools/RuleEditors/RuleCellDelegate.h"

// A column of on/off switches: a check box centred in each cell; a change the model refuses
// shows the stored state again. Main thread.
class CheckCellDelegate final : public RuleCellDelegate {
    Q_OBJECT
public:
    // `name` names each box; `label` is its tooltip and accessible name.
    CheckCellDelegate(RuleTableView &view, QString name, QString label);

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QWidget *makeControl(const QPersistentModelIndex &index) override;

private:
    QString name_;
    QString label_;
};
