#pragma once

#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/InputTools/ShortcutRecorder.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;
class WindowKeyEvents;

// Takes one shortcut from the keys typed into a window, for both rule editors: a chord (taken
// as its key comes up), and on the trigger side a modifier tapped once or twice. The keys being
// recorded reach nothing else, not even the window's own shortcuts; keys count only while that
// window is the active one. Escape cancels. Main thread.
class ShortcutCapture final : public QObject {
    Q_OBJECT
public:
    using Side = ShortcutRecorder::Side;

    explicit ShortcutCapture(Scheduler &scheduler, QObject *parent = nullptr);
    ~ShortcutCapture() override;

    // Starts over on `side`, with the keys typed into `window`.
    void start(QWidget *window, Side side);
    // Idle again, telling no one.
    void stop();
    bool isCapturing() const { return recorder_.isRecording(); }

    // One key of the window; true when the capture swallowed it.
    bool handle(const TapKeyEvent &event);

Q_SIGNALS:
    // Idle again with what was recorded; a slot may start the next capture.
    void captured(const ShortcutRecorder::Recorded &recorded);
    // Idle again: Escape was pressed.
    void cancelled();

private:
    ShortcutRecorder recorder_;
    std::unique_ptr<WindowKeyEvents> keys_;
    QPointer<QWidget> window_;
};
