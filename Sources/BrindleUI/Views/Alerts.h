#pragma once

#include "BrindleUI/Views/Alert.h"

#include <functional>

class QMessageBox;
class QWidget;

// The one way the application asks or tells the user something in a message box. Every alert is
// shown without waiting: the caller returns at once and hears the answer later, so nothing runs
// a nested event loop in which timers and replies would land while it waits. Main thread.
namespace Alerts {

using Answered = std::function<void(AlertAnswer)>;

// The box, built but not shown, owned by the caller (or `parent`).
QMessageBox *build(const Alert &alert, QWidget *parent = nullptr);

// Shows the alert over `parent`'s window, or on its own without one, and returns at once.
// `answered` runs once, when the user has answered; the box deletes itself after. The box is
// returned so it can be closed early; it may be gone by the time the caller looks again.
QMessageBox *open(const Alert &alert, Answered answered = {}, QWidget *parent = nullptr);

} // namespace Alerts
