#pragma once

#include "BrindleCore/InputTools/ApplicationPickerEntry.h"
#include "BrindleCore/Text/AppText.h"
#include "Platform/Workspace/RunningApplicationSource.h"

#include <QFrame>
#include <QList>

class QLabel;
class QListWidget;

// The running applications in a pop-up with a search field: a click on one hands back its
// desktop-file id for a rule's application filter, and the pop-up closes. Each application is
// listed once, by name. Deletes itself once closed. Main thread.
class ApplicationPickerPopup final : public QFrame {
    Q_OBJECT
public:
    // Lists what `applications` runs now; `parent` is the window it pops up over.
    ApplicationPickerPopup(AppText text, const RunningApplicationSource &applications, QWidget *parent);

    // Shows the pop-up above `anchor`, as far as the screen allows; below it otherwise.
    void popUp(QWidget *anchor);

Q_SIGNALS:
    void picked(const QString &bundleIdentifier);

private:
    void reload();
    void pick(int row);

    QList<ApplicationPickerEntry> applications_;
    QString search_;
    QListWidget *list_ = nullptr;
    QLabel *emptyLabel_ = nullptr;
};
