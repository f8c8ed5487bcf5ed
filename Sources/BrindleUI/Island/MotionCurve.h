#pragma once

// How a drawn value travels from where it is to where it is going. A spring is given as the
// period of its undamped swing and the share of critical damping (1 never overshoots); the eases
// are the usual cubic ones. Every curve reaches exactly 1 once it has settled, so a movement
// always ends on its target. Pure.
struct MotionCurve {
    enum class Kind { immediate, spring, easeIn, easeOut, easeInOut };

    Kind kind = Kind::immediate;
    // Spring: the period in seconds; eases: the duration.
    double duration = 0;
    // Spring only, between 0 (exclusive) and 1.
    double dampingFraction = 1;
    // Seconds before the movement starts.
    double delay = 0;

    static MotionCurve immediate() { return {}; }
    static MotionCurve spring(double response, double dampingFraction) {
        return {Kind::spring, response, dampingFraction, 0};
    }
    static MotionCurve easeIn(double duration, double delay = 0) { return {Kind::easeIn, duration, 1, delay}; }
    static MotionCurve easeOut(double duration, double delay = 0) { return {Kind::easeOut, duration, 1, delay}; }
    static MotionCurve easeInOut(double duration, double delay = 0) { return {Kind::easeInOut, duration, 1, delay}; }

    // The share of the way covered `elapsed` seconds after the start (the delay included): 0
    // before the movement begins, exactly 1 from its end on. A spring may pass 1 on its way.
    double progress(double elapsed) const;
    // Seconds from the start (the delay included) until the movement is over.
    double totalTime() const;

    bool operator==(const MotionCurve &) const = default;
};
