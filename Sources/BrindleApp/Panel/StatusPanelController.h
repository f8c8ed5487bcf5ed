#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/Scheduler.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class StatusPanelModel;

// Shows the status panel in a frameless popup under the tray item: 320 wide, as tall as its
// content where the screen has room for that (else as tall as the room, the content scrolling
// inside), closed by any click outside it. While it is open the panel model's clock moves once a
// minute, so that countdowns and ages stay current. Main thread only.
class StatusPanelController final : public QObject {
    Q_OBJECT
public:
    static constexpr int panelWidth = 320;
    static constexpr double clockTickSeconds = 60;
    // A click on the tray item that closes the open panel (Qt closes a popup on any press outside
    // it) must not open it again when the item then reports the click.
    static constexpr double reopenGuardSeconds = 0.5;

    // Hosts `content` (the panel view) and takes it over.
    StatusPanelController(StatusPanelModel &model, Scheduler &scheduler, QWidget *content, QObject *parent = nullptr);
    ~StatusPanelController() override;

    // Opens the panel under `anchor`, the tray item's place on screen, or at `cursor` when the
    // tray does not say where the item is; closes it when it is open.
    void toggle(std::optional<QRect> anchor, QPoint cursor);
    // Opens the panel when it is closed, as asked by something other than a click on the item
    // (a second start of the application): the click that just closed it is not this request.
    void show(std::optional<QRect> anchor, QPoint cursor);
    void close();
    bool isShown() const;

    // Wraps a panel action so that the panel closes before the action runs.
    std::function<void()> closingFirst(std::function<void()> action);

    // Where a panel whose content is `size` goes, and how tall it may be there: under the anchor
    // (above it when the tray is at the bottom of the screen) or at the cursor, centred on it and
    // always inside `available`, the screen less its panels. Content taller than the room on the
    // item's side is cut to that room; an item beside the panel (a tray on a side panel) leaves
    // the whole height of the screen.
    static QRect frame(QSize size, std::optional<QRect> anchor, QPoint cursor, QRect available);

    QWidget *window() const;

Q_SIGNALS:
    // The panel is about to be sized and shown, with the model's clock just moved: content that
    // let changes wait while closed catches up now.
    void aboutToShow();
    void shown();
    void closed();

private:
    class Popup;
    friend class Popup;

    // The window takes the content's height: measured afresh from every widget (on opening), or
    // from what the layouts know (while open, where they follow every change themselves).
    void open(std::optional<QRect> anchor, QPoint cursor);
    void remeasure();
    void resizeToFit();
    QRect availableArea() const;
    void didShow();
    void didClose();
    void outsidePress(QPoint globalPosition);
    bool isReopenOfClosingClick(std::optional<QRect> anchor, QPoint cursor) const;

    StatusPanelModel &model_;
    Scheduler &scheduler_;
    std::unique_ptr<Popup> popup_;
    QPointer<QWidget> content_;
    std::unique_ptr<Timer> clockTimer_;
    std::optional<QRect> anchor_;
    QPoint cursor_;
    struct ClosingPress {
        QPoint globalPosition;
        Date at;
    };
    std::optional<ClosingPress> closingPress_;
};
