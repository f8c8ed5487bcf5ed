#pragma once

#include "BrindleCore/InputTools/MouseGestureFilter.h"
#include "Platform/Input/InputPipeline.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// The mouse tools on the kernel's pointer events, sharing one grab of each mouse: right-button
// gestures and the reversal of wheel scrolling. Relative motion is summed into the pointer path
// the gesture filter draws on; while a press is held back the pointer holds still, so a click
// given back lands where the press was. A gesture belongs to the mouse that pressed: the others
// pass untouched meanwhile, and its end goes with that mouse when it is unplugged.
//
// The gesture filter asks the display which applications it sees, on the router's thread, and an
// answer may be slow in coming. The main thread's switch and rule edits therefore never take the
// lock that the filter runs under: they are handed over, and the router's thread takes them up at
// its next turn.
class PointerPipeline final : public InputPipeline {
public:
    using ActionRunner = std::function<void(const SystemGestureAction::Definition &)>;

    PointerPipeline(MouseGestureFilter::Applications applications, ActionRunner runAction);

    // Main thread; neither waits for a frame under way.
    void setGesturesRunning(bool running);
    bool gesturesRunning() const { return gesturesRunning_; }
    void setGestureConfiguration(QList<MouseGestureRule> rules, MouseGesturePreferences preferences);
    void setScrollReversalRunning(bool running);
    bool scrollReversalRunning() const { return scrollReversalRunning_; }

    InputDeviceKind kind() const override { return InputDeviceKind::pointer; }
    bool wantsGrab() const override { return gesturesRunning_ || scrollReversalRunning_; }
    void handleFrame(std::uint64_t device, const std::vector<input_event> &frame, double now,
                     std::vector<InputEmission> &out) override;
    std::optional<double> deadline() const override;
    void tick(double now, std::vector<InputEmission> &out) override;
    void releaseDevice(std::uint64_t device, std::vector<InputEmission> &out) override;

private:
    // What the main thread asked for last and the router's thread has not taken up yet.
    struct HandedOver {
        std::optional<bool> gesturesRunning;
        std::optional<std::pair<QList<MouseGestureRule>, MouseGesturePreferences>> configuration;
    };

    // The router's thread, under `mutex_`.
    void takeHandedOver();
    void apply(const MouseGestureFilter::Output &result, double now, std::vector<InputEmission> &out);

    std::atomic<bool> gesturesRunning_{false}; // as switched on the main thread
    std::atomic<bool> scrollReversalRunning_{false};
    ActionRunner runAction_;

    mutable std::mutex handOverMutex_; // never held while the filter runs
    HandedOver handedOver_;
    std::atomic<bool> hasHandedOver_{false};

    mutable std::mutex mutex_; // the router's side
    MouseGestureFilter filter_;
    bool gesturesOn_ = false; // the switch as the filter last took it up
    MouseGesturePoint position_;
    std::uint64_t gestureDevice_ = 0; // the mouse whose press the filter holds back
};
