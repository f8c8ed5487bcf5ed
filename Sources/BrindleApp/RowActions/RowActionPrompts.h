#pragma once

#include <QString>
#include <functional>

// What the row actions ask or tell the user, modally. Nothing here waits for the user: a
// question's answer comes later, to the given function.
class RowActionPrompts {
public:
    struct ClearAnswer {
        bool confirmed = false;
        bool dontAskAgain = false; // the box's "不再提醒" was ticked
    };

    virtual ~RowActionPrompts() = default;
    // A notice with one button that dismisses it.
    virtual void showAlert(const QString &message, const QString &informativeText) = 0;
    // A link the desktop could not open: the message and what the system said.
    virtual void showOpenFailure(const QString &message, const QString &error) = 0;
    // Asks before clearing finished entries; `answered` runs once the user has answered.
    virtual void askToClear(const QString &title, const QString &detail, std::function<void(ClearAnswer)> answered) = 0;
};
