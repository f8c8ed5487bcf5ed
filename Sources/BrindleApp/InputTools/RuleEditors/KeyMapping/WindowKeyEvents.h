#pragma once

#include "BrindleCore/InputTools/TapKeyEvent.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <optional>

class QKeyEvent;

// The keys typed into one window, as the plain events a shortcut recording takes: the key from
// the native scan code (so left and right modifiers stay apart), the modifier flags from Qt, and
// modifier keys as flag changes. It takes each key where it reaches the window, ahead of every
// widget in it, so each key is seen exactly once and a swallowed key reaches no button; while
// attached, no shortcut of the window fires either, so the keys being recorded do only that.
// Main thread.
class WindowKeyEvents final : public QObject {
    Q_OBJECT
public:
    // `handle` returns true to swallow the key.
    explicit WindowKeyEvents(std::function<bool(const TapKeyEvent &)> handle, QObject *parent = nullptr);
    ~WindowKeyEvents() override;

    // Follows `window` until `detach` (or until the window goes); none follows nothing.
    void attach(QWindow *window);
    void detach();
    bool isAttached() const { return !window_.isNull(); }

    // None for an event that says nothing to a recording (an auto-repeated release, a key that
    // has no macOS key code). Escape without a scan code (typed by a tool) is still Escape.
    static std::optional<TapKeyEvent> translate(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(const TapKeyEvent &)> handle_;
    QPointer<QWindow> window_;
};
