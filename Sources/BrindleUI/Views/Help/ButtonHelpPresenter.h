#pragma once

#include "BrindleCore/Foundation/DisplaySession.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleUI/Views/Help/ResetTimeHelp.h"

#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The one hover-help mechanism of every window: a control's help appears 0.5 s after the pointer
// entered it, next to it (or, for a reset time, as a card at the pointer), and goes away when the
// pointer leaves, on any click, key press or scroll in the application, when a window closes or
// stops being active, and when the application is deactivated. The event still reaches its
// target. Qt's own tool tips never show on the controls that use it. Main thread only.
//
// States: idle (no source), waiting (source and a pending timer) and showing (source and bubble).
class ButtonHelpPresenter final : public QObject {
    Q_OBJECT
public:
    static constexpr double delaySeconds = 0.5;
    // Where the pointer is on screen; none where the platform does not say (Wayland), in which
    // case a control that was entered counts as hovered and the bubble goes by the control.
    using PointerSource = std::function<std::optional<QPoint>()>;

    ButtonHelpPresenter(Scheduler &scheduler, PointerSource pointer, QObject *parent = nullptr);
    ~ButtonHelpPresenter() override;

    // The presenter the controls talk to: the one made current last, for as long as it lives;
    // none (no help shows) until the application's root or a test has made one current.
    static ButtonHelpPresenter *current();
    void makeCurrent();
    // The real pointer where the session says where it is.
    static PointerSource systemPointer(const DisplaySession &session);

    // Closes whatever is waiting or showing, then arranges for `view`'s help to appear after the
    // delay; an empty text only closes. `anchor` narrows the control to a part of it (a segment),
    // in its own coordinates.
    void schedule(QWidget *view, const QString &text, const std::optional<ResetTimeHelp> &resetTime = std::nullopt,
                  std::optional<QRect> anchor = std::nullopt);
    // With a view: closes only when that view is the source. Without: closes unconditionally.
    void dismiss(QWidget *view = nullptr);

    // For tests and callers that look.
    QWidget *source() const { return source_; }
    bool isWaiting() const { return source_ && pending_ && pending_->isActive(); }
    bool isShowing() const { return bubble_ != nullptr; }
    // The bubble on screen, or none.
    QWidget *bubble() const { return bubble_; }
    QString shownText() const { return shownText_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fire(QPointer<QWidget> view, QString text, std::optional<ResetTimeHelp> resetTime,
              std::optional<QRect> anchor);
    void show(const QString &text, QWidget &view, const std::optional<ResetTimeHelp> &resetTime,
              std::optional<QPoint> pointer, QRect anchorLocal);
    void closeBubble();
    void clear();

    Scheduler &scheduler_;
    PointerSource pointer_;
    std::unique_ptr<Timer> pending_;
    std::unique_ptr<Timer> retired_;
    QPointer<QWidget> source_;
    QMetaObject::Connection sourceGone_;
    QPointer<QWidget> bubble_;
    QString shownText_;
};
