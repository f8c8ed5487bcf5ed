#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Island/IslandTaskRows.h"
#include "BrindleUI/Panel/SurfaceActions.h"

#include <QSet>
#include <QWidget>

class StatusPanelModel;

// Every row of the island's task list, one under the other, 34 high each; the card shows them
// through a scroll area six rows tall. A row opens, resumes or folds through the surfaces'
// actions and tells when the application answered that it could not. Main thread only.
class IslandTaskRowsView final : public QWidget {
    Q_OBJECT
public:
    IslandTaskRowsView(StatusPanelModel &model, AppText text, SurfaceActions &actions, QWidget *parent = nullptr);

    QRectF rowRect(int index) const;
    QRectF disclosureRect(int index) const;
    void setContentOpacity(double opacity);
    // Names, help and presses of the rows for assistive technologies and the hover help.
    void syncControls();
    IslandControl *control(const QString &name) const { return controls_.find(name); }
    // Rows whose last action answered `unavailable`, until the model next changes.
    const QSet<QString> &unavailableRows() const { return unavailableRows_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintRow(QPainter &painter, const QRectF &rect, const IslandTaskRows::Row &row) const;
    void pressRow(const IslandTaskRows::Row &row, QPointF point, int index);

    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    double opacity_ = 1;
    QSet<QString> unavailableRows_;
    IslandControlSet controls_{this};
};
