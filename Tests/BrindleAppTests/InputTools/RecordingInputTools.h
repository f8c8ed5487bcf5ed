/*
 * Records each request a page makes as a line of text in calls, and reports back whatever
 * permissions, running flag and switch settings the test put in its public fields. Enabling a tool
 * writes through to the Setting mapped to it, so isEnabled reads back the stored value just as the
 * page would after a real switch.
 */
#pragma once

#include "BrindleApp/Spine/InputToolsControl.h"
#include "BrindleCore/Settings/Setting.h"

#include <QString>
#include <QStringList>
#include <map>

// Input tools that write down what a page asks of them. A switch is stored in the setting given
// for its tool, as the real tools store it.
class RecordingInputTools final : public InputToolsControl {
public:
    InputPermissionState permissions;
    bool running = false;
    bool recording = false;
    // A tool missing from this map always reports disabled, and switching it is only logged.
    std::map<InputTool, Setting<bool> *> switches;
    QStringList calls;

    // Any value without its own case, keyMapping included, falls through to the keyMapping name.
    static QString name(InputTool tool) {
        switch (tool) {
        case InputTool::scrollReversal:
            return QStringLiteral("scrollReversal");
        case InputTool::mouseGestures:
            return QStringLiteral("mouseGestures");
        case InputTool::keyMapping:
            break;
        }
        return QStringLiteral("keyMapping");
    }

    InputPermissionState rights() const override { return permissions; }
    // One flag answers for every tool.
    bool isRunning(InputTool) const override { return running; }
    bool isEnabled(InputTool tool) const override {
        const auto found = switches.find(tool);
        return found != switches.end() && found->second->value();
    }
    void setEnabled(InputTool tool, bool on, bool) override {
        if (const auto found = switches.find(tool); found != switches.end()) found->second->set(on);
        // Logged as the tool's name followed by the requested value.
        calls << QStringLiteral("%1 %2").arg(name(tool)).arg(on);
    }
    void reload(InputTool tool) override { calls << QStringLiteral("reload ") + name(tool); }
    void startPermitted() override { calls << QStringLiteral("startPermitted"); }
    void setKeyRecording(bool on) override {
        recording = on;
        calls << QStringLiteral("setKeyRecording %1").arg(on);
    }
    void showRightsHelp(QWidget *) override { calls << QStringLiteral("showRightsHelp"); }
};
