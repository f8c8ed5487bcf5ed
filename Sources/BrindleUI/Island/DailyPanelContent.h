#pragma once

#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Island/NotchActions.h"
#include "BrindleUI/Island/NotchTaskRows.h"

#include <QSet>
#include <QWidget>

class StatusPanelModel;

// The open island's card: a header with the brand, the keep-awake badge, the provider switch and
// the settings gear; below it the quota column (rings, reset rows, status, refresh, forecast) and
// the task list. It redraws from the model on every change and acts through `NotchActions`.
class DailyPanelContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr double horizontalPadding = 20;
    static constexpr double headerHeight = 40;
    static constexpr double quotaColumnWidth = 196;
    static constexpr double columnSpacing = 14;

    DailyPanelContent(StatusPanelModel &model, AppText text, NotchActions actions, QWidget *parent = nullptr);

    // Where things are drawn, in the card's coordinates; the tests click and sample there.
    QRectF ringsRect() const;
    QRectF taskRowRect(int visibleIndex) const;
    QRectF segmentRect(QuotaProvider provider) const;
    QRectF clearButtonRect() const;
    QRectF openTasksRect() const;
    QRectF disclosureRect(int visibleIndex) const;
    QRectF forecastRect() const;
    QRectF refreshRect() const;
    // The card fades in and out with the island; 1 draws it in full.
    void setContentOpacity(double opacity);
    double contentOpacity() const { return opacity_; }
    // Rows whose last action answered `unavailable`, until the model next changes.
    const QSet<QString> &unavailableRows() const { return unavailableRows_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    double middleTop() const { return headerHeight; }
    double taskListLeft() const;
    void paintHeader(QPainter &painter) const;
    void paintQuotaColumn(QPainter &painter) const;
    void paintTaskList(QPainter &painter, const QList<NotchTaskRows::Row> &rows) const;
    void paintRow(QPainter &painter, const QRectF &rect, const NotchTaskRows::Row &row) const;
    void pressRow(const NotchTaskRows::Row &row, QPointF point, int visibleIndex);
    bool canClearCompleted() const;

    StatusPanelModel &model_;
    AppText text_;
    NotchActions actions_;
    int firstVisibleRow_ = 0;
    double opacity_ = 1;
    QSet<QString> unavailableRows_;
};
