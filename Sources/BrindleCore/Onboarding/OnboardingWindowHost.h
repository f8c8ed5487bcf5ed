#pragma once

// The guide's window as its controller sees it. The window tells the controller when it becomes
// the active window and when it closes; closing only hides it, and it is kept for the next show.
class OnboardingWindowHost {
public:
    virtual ~OnboardingWindowHost() = default;
    // Shows it, raises it above other applications' windows and makes it the active window.
    virtual void present() = 0;
    virtual bool isVisible() const = 0;
    virtual void close() = 0;
};
