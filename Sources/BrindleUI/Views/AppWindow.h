#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QKeyEvent;

// The window of the settings, the first-run guide and the node scores. It answers the edit and
// window shortcuts itself, so they work in every field whatever the field does with them: Ctrl+A,
// C, V and X go to the focused widget, Ctrl+W closes the window and Ctrl+M minimises it where its
// flags allow. The application's own shortcuts (the settings menu's Ctrl+, and Ctrl+Q) work in
// every such window, so a text that says "Ctrl+, opens the settings" is true wherever it is read.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);
    ~AppWindow() override;

    // Replaces the actions every window answers, in the windows there are and those still to come.
    // The actions must outlive the windows or be replaced before they go.
    static void setApplicationActions(const QList<QAction *> &actions);
    // Those actions, for a window of the application that is not an AppWindow (the drop-down).
    static QList<QAction *> sharedActions();

    // Whether the shortcut was taken here. Only Ctrl with no other modifier is.
    bool takeShortcut(const QKeyEvent &event);

    // These controls of the window come last in Tab order, in this order, after every other one,
    // also after the controls added to the window later.
    void setLastTabStops(const QList<QWidget *> &controls);

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // A window whose flags leave out minimising or maximising is put back as it was when the
    // window manager does it anyway: some (openbox) offer both whatever the window asks for.
    void changeEvent(QEvent *event) override;

private:
    void placeLastTabStops();

    QList<QPointer<QWidget>> lastTabStops_;
};
