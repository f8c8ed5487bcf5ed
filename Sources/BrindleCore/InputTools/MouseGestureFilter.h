#pragma once

#include "BrindleCore/InputTools/MouseGesturePoint.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRecognizer.h"
#include "BrindleCore/InputTools/MouseGestureRule.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleCore/InputTools/TapKeyEvent.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// An application as the gesture tap sees it: its desktop-file id and process, either unknown.
struct GestureApplication {
    std::optional<QString> id;
    std::optional<qint64> pid;
    bool operator==(const GestureApplication &) const = default;
};

// Turns right-button drags into the chords or system actions of the gesture rules. The right
// button's press is held back while a gesture may be under way; a press that is no gesture is
// given back as a click at the press point. Knows nothing of devices: the input router feeds it
// the button and the pointer path, the time and the applications it can see.
class MouseGestureFilter {
public:
    struct Applications {
        // None when there is no frontmost application, or when it cannot be known.
        std::function<std::optional<GestureApplication>()> frontmost;
        std::function<std::optional<QString>()> underPointer;
    };

    // A key event of a chord, to be sent at `at` (seconds, the clock the filter is fed).
    struct TimedKeyEvent {
        double at = 0;
        TapKeyEvent event;
        bool operator==(const TimedKeyEvent &) const = default;
    };

    struct Output {
        bool swallow = false;
        std::optional<MouseGesturePoint> replayClickAt;
        QList<TimedKeyEvent> chord;
        std::optional<SystemGestureAction::Definition> action;
    };

    static constexpr double timeout = 5.0;
    static constexpr double chordEventSpacing = 0.010;

    explicit MouseGestureFilter(Applications applications);

    void setConfiguration(QList<MouseGestureRule> rules, MouseGesturePreferences preferences);
    bool hasUsableRule() const;
    bool isEnabled() const { return preferences_.isEnabled && hasUsableRule(); }
    // Whether a press is held back now: the pointer's own motion is then held back too.
    bool isTracking() const { return state_ != State::idle; }

    Output rightDown(MouseGesturePoint point, double now);
    Output drag(MouseGesturePoint point, double now);
    Output rightUp(double now);
    // When a held press gives up waiting for its gesture.
    std::optional<double> deadline() const;
    Output tick(double now);
    // Ends any gesture without effect.
    void reset();

    // The chord of a rule as key events: Control, Option, Shift, Command down in that order, the
    // key down and up, the modifiers up in reverse order, 10 ms apart from `start`.
    static QList<TimedKeyEvent> chordEvents(std::uint16_t keyCode, std::uint64_t flags, double start);

private:
    enum class State { idle, pending, recognizing, cancelled };

    bool allows(const std::optional<GestureApplication> &application) const;
    bool isUnchanged(const std::optional<GestureApplication> &frontmost) const;
    void fire(const MouseGestureRule &rule, double now, Output &output) const;
    bool fireImmediateRuleIfMatched(const QList<MouseGestureDirection> &sequence, double now, Output &output) const;

    Applications applications_;
    QList<MouseGestureRule> rules_;
    MouseGesturePreferences preferences_;
    State state_ = State::idle;
    MouseGesturePoint start_;
    std::optional<MouseGestureRecognizer> recognizer_;
    bool hasConsumedGesture_ = false;
    std::optional<qint64> gestureTargetPid_;
    std::optional<double> deadline_;
};
