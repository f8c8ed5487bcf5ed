#pragma once

#include "BrindleCore/InputTools/MouseGestureFilter.h"
#include "Platform/Input/InputPipeline.h"

#include <atomic>
#include <functional>
#include <mutex>

// The mouse tools on the kernel's pointer events, sharing one grab of each mouse: right-button
// gestures and the reversal of wheel scrolling. Relative motion is summed into the pointer path
// the gesture filter draws on; while a press is held back the pointer holds still, so a click
// given back lands where the press was. A gesture belongs to the mouse that pressed: the others
// pass untouched meanwhile, and its end goes with that mouse when it is unplugged.
class PointerPipeline final : public InputPipeline {
public:
    using ActionRunner = std::function<void(const SystemGestureAction::Definition &)>;

    PointerPipeline(MouseGestureFilter::Applications applications, ActionRunner runAction);

    // Main thread.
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
    void apply(const MouseGestureFilter::Output &result, double now, std::vector<InputEmission> &out);

    std::atomic<bool> gesturesRunning_{false};
    std::atomic<bool> scrollReversalRunning_{false};
    ActionRunner runAction_;
    mutable std::mutex mutex_;
    MouseGestureFilter filter_;
    MouseGesturePoint position_;
    std::uint64_t gestureDevice_ = 0; // the mouse whose press the filter holds back
};
