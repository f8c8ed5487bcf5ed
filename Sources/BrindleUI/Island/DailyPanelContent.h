#pragma once

#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Island/IslandTaskRows.h"
#include "BrindleUI/Panel/SurfaceActions.h"

#include <QSet>
#include <QWidget>

class IslandTaskRowsView;
class QScrollArea;
class StatusPanelModel;

// The open island's card: a header with the brand, the keep-awake badge, the provider switch and
// the settings gear; below it the quota column (rings, reset rows, status, refresh, forecast) and
// the task list. It redraws from the model on every change and acts through the surfaces'
// actions, which must outlive it.
class DailyPanelContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr double horizontalPadding = 20;
    static constexpr double headerHeight = 40;
    static constexpr double quotaColumnWidth = 196;
    static constexpr double columnSpacing = 14;

    DailyPanelContent(StatusPanelModel &model, AppText text, SurfaceActions &actions, QWidget *parent = nullptr);

    // Where things are drawn, in the card's coordinates; the tests click and sample there.
    QRectF ringsRect() const;
    QRectF taskRowRect(int visibleIndex) const;
    QRectF segmentRect(QuotaProvider provider) const;
    QRectF clearButtonRect() const;
    QRectF openTasksRect() const;
    QRectF forecastRect() const;
    QRectF refreshRect() const;
    // The card fades in and out with the island; 1 draws it in full.
    void setContentOpacity(double opacity);
    double contentOpacity() const { return opacity_; }
    // Rows whose last action answered `unavailable`, until the model next changes.
    const QSet<QString> &unavailableRows() const;
    // The task rows and the scroll area that shows six of them at a time.
    IslandTaskRowsView *taskRows() const { return rows_; }
    QScrollArea *taskScrollArea() const { return rowsArea_; }
    // Where the scroll area shows the rows, in the card's coordinates.
    QRectF rowsViewport() const;
    // Places the rows for the card's width; the card does it on every resize it is told of, but
    // a card not yet on screen hears of none.
    void layoutRows();
    // The controls the card draws, as assistive technologies and the hover help see them.
    IslandControl *control(const QString &name) const { return controls_.find(name); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double middleTop() const { return headerHeight; }
    double taskListLeft() const;
    QRectF gearRect() const;
    QString settingsTitle() const;
    QRectF sleepBadgeRect() const;
    void syncControls();
    void paintHeader(QPainter &painter) const;
    void paintQuotaColumn(QPainter &painter) const;
    void paintTaskList(QPainter &painter, const QList<IslandTaskRows::Row> &rows) const;
    bool canClearCompleted() const;

    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    double opacity_ = 1;
    QScrollArea *rowsArea_;
    IslandTaskRowsView *rows_;
    IslandControlSet controls_{this};
};
