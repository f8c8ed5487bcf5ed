#pragma once

// Whether the application starts when the user logs in, as a settings page reads and flips it.
// A change that fails tells the user itself. Main thread.
class LaunchAtLoginSwitch {
public:
    virtual ~LaunchAtLoginSwitch() = default;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;

protected:
    LaunchAtLoginSwitch() = default;
    LaunchAtLoginSwitch(const LaunchAtLoginSwitch &) = default;
    LaunchAtLoginSwitch &operator=(const LaunchAtLoginSwitch &) = default;
};
