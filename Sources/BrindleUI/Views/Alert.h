#pragma once

#include <QList>
#include <QString>

// What one alert shows: a value, so a caller can describe it without making a window, and a
// test can look at it before or without showing it.
struct Alert {
    enum class Icon { none, information, warning };
    // How a button ends the alert. The first rejecting button also answers Escape.
    enum class Role { accept, reject, destructive };
    // Modal: blocks its parent window, or the whole application when it has none. Modeless:
    // the user may leave it open and go on.
    enum class Modality { modal, modeless };

    struct Button {
        QString text;
        Role role = Role::accept;
        QString objectName;
    };

    QString message;
    QString informativeText;
    Icon icon = Icon::information;
    // None: a single OK.
    QList<Button> buttons;
    // The index of the button Return presses; -1 leaves it to the box.
    int defaultButton = -1;
    // A box to tick under the text, none when empty.
    QString checkBox;
    // The window's own title; the interface's name when empty, never the program's.
    QString title;
    QString objectName;
    bool plainText = false;
    // The texts can be selected and copied (a path, say).
    bool selectableText = false;
    // Each button's title is also its hover help.
    bool buttonHelp = false;
    // Stays above other applications' windows: for alerts that answer a click elsewhere.
    bool staysOnTop = false;
    Modality modality = Modality::modal;
};

// The user's answer: the index of the button pressed (-1 when none was), and whether the box
// was ticked.
struct AlertAnswer {
    int button = -1;
    bool checked = false;
};
