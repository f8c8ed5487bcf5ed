#pragma once

#include <QWidget>

// The node-score window's frame: closing only hides it, and it answers Ctrl+W (close) and Ctrl+M
// (minimise) itself; the text field's own Ctrl+A/C/V/X already reach it.
class NodeScoreWindow final : public QWidget {
    Q_OBJECT
public:
    explicit NodeScoreWindow(QWidget *content);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
