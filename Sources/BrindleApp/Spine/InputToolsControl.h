#pragma once

#include "Platform/Input/InputBackend.h"

class QWidget;

// The three input tools.
enum class InputTool { scrollReversal, mouseGestures, keyMapping };

// The input tools as their settings pages and the first-run guide read and switch them. Main thread.
class InputToolsControl {
public:
    virtual ~InputToolsControl() = default;

    // The rights the tools need, as they are now.
    virtual InputPermissionState rights() const = 0;
    virtual bool isRunning(InputTool tool) const = 0;
    // The tool's stored switch.
    virtual bool isEnabled(InputTool tool) const = 0;
    // Stores the switch and starts or stops the tool. A tool switched on that cannot start asks for
    // the missing rights when `askForRights` says so (gestures never ask). A switch the settings
    // file did not take changes nothing: whoever flipped it tells the user and calls `reload`.
    virtual void setEnabled(InputTool tool, bool on, bool askForRights) = 0;
    // The tool takes up what is stored for it (its switch, rules and preferences) and runs or stops
    // to match; every switched-on tool that can start then starts.
    virtual void reload(InputTool tool) = 0;
    // Every switched-on tool that does not run starts when the rights allow; asks for nothing.
    virtual void startPermitted() = 0;
    // While on, keys reach the windows unmapped, so that a shortcut can be recorded.
    virtual void setKeyRecording(bool recording) = 0;
    // Tells the user how to grant the missing rights, over the window of `over` when given.
    virtual void showRightsHelp(QWidget *over) = 0;

protected:
    InputToolsControl() = default;
    InputToolsControl(const InputToolsControl &) = default;
    InputToolsControl &operator=(const InputToolsControl &) = default;
};
