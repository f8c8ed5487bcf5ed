#pragma once

#include <QObject>

// Gives every window and dialog shown without a title the name the interface shows. Without one
// the desktop's title bar falls back to the program's name, "Brindle", which the user never sees
// anywhere else. Installed once on the application.
class UntitledWindowNamer final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
