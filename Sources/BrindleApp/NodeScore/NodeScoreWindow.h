#pragma once

#include "BrindleUI/Views/AppWindow.h"

// The node-score window's frame around its view: closing only hides it, and the shared window
// answers Ctrl+W, Ctrl+M and the edit shortcuts.
class NodeScoreWindow final : public AppWindow {
    Q_OBJECT
public:
    explicit NodeScoreWindow(QWidget *content);
};
