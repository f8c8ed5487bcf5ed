#pragma once

#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Panel/SurfaceActions.h"

#include <QWidget>
#include <functional>
#include <optional>

class DailyPanelContent;
class IslandPresentation;
class StatusPanelModel;

// The island window's whole content: the outline filled black at the size the presentation asks
// for, top-centred; collapsed, the two ears beside the notch; open, the quota card. It reports
// clicks and whether the pointer is over the outline, and changes only the model's selected
// provider and the sides of the two-provider layout. Main thread only.
class IslandView final : public QWidget {
    Q_OBJECT
public:
    IslandView(StatusPanelModel &model, IslandPresentation &presentation, AppText text, SurfaceActions &actions,
               std::function<void()> open, std::function<void(bool)> hover, QWidget *parent = nullptr);

    // The rectangle of one ear in the view's coordinates; `trailing` is the ear right of the notch.
    QRectF earRect(bool trailing) const;
    // The provider an ear shows, or none for the brand button of the one-provider layout.
    std::optional<QuotaProvider> earProvider(bool trailing) const;
    DailyPanelContent *card() const { return card_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QRectF islandRect() const;
    // The outline as drawn this frame, which lags `islandRect` while the island moves.
    QRectF shownIslandRect() const;
    void paintEar(QPainter &painter, bool trailing) const;
    void syncCard();
    void syncEars();

    StatusPanelModel &model_;
    IslandPresentation &presentation_;
    AppText text_;
    SurfaceActions &actions_;
    std::function<void()> open_;
    std::function<void(bool)> hover_;
    DailyPanelContent *card_ = nullptr;
    IslandControlSet ears_{this};
};
