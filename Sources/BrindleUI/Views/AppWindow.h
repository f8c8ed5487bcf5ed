#pragma once

#include <QWidget>

class QKeyEvent;

// The window of the settings, the first-run guide and the node scores. It answers the edit and
// window shortcuts itself, so they work in every field whatever the field does with them: Ctrl+A,
// C, V and X go to the focused widget, Ctrl+W closes the window and Ctrl+M minimises it where its
// flags allow.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);

    // Whether the shortcut was taken here. Only Ctrl with no other modifier is.
    bool performKeyEquivalent(const QKeyEvent &event);

protected:
    bool event(QEvent *event) override;
};
