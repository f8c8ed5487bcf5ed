#pragma once

#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/InputTools/KeyMappingShortcut.h"
#include "BrindleCore/InputTools/KeyMappingTrigger.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/TapKeyEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

// Turns the keys a user presses into one key-mapping trigger or target. A chord is taken on the
// key-up of its key, so holding it (auto-repeat included) changes nothing; a modifier tapped alone
// is a trigger: twice gives a double tap at once, once is confirmed when no second press follows
// within `singleTapSeconds`; Fn pressed and released alone is a target. Escape cancels. Fed with
// plain key events, so it knows nothing of where they come from. Main thread.
class ShortcutRecorder {
public:
    static constexpr double singleTapSeconds = 0.3;
    static constexpr std::uint16_t escapeKeyCode = MacKeyCode::escape;

    enum class Side { trigger, target };

    // What a recording produced: the trigger when the trigger side was recorded, else the target.
    struct Recorded {
        Side side = Side::trigger;
        std::optional<KeyMappingTrigger> trigger;
        std::optional<KeyMappingShortcut> target;
        bool operator==(const Recorded &) const = default;
    };

    // `ended` runs once per recording, after the recorder went idle: with the value recorded, or
    // none when Escape cancelled it. It may start the next recording.
    ShortcutRecorder(Scheduler &scheduler, std::function<void(std::optional<Recorded>)> ended);
    ~ShortcutRecorder();

    void start(Side side);
    // Idle again without telling anyone; forgets every key held and any pending tap.
    void stop();
    bool isRecording() const { return side_.has_value(); }
    std::optional<Side> side() const { return side_; }
    bool isTapPending() const;

    // True when the event is swallowed: it belonged to the recording and must not reach anything
    // else. False hands it on (modifier changes mostly, so the desktop's own state stays right).
    bool handle(const TapKeyEvent &event);

private:
    void cancelTap();
    void confirmSingleTap();
    void finish(Recorded recorded);

    Scheduler &scheduler_;
    std::function<void(std::optional<Recorded>)> ended_;
    std::unique_ptr<Timer> tapTimer_;
    std::optional<Side> side_;
    std::optional<std::uint16_t> tapKey_;
    int tapCount_ = 0;
    std::set<std::uint16_t> pressedModifiers_;
    std::optional<KeyMappingShortcut> candidate_;
};
