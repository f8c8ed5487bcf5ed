#pragma once

#include "BrindleCore/InputTools/MouseGestureExcludedApplication.h"
#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleCore/Text/AppText.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// The content of the excluded-applications sheet: the applications where gestures never act,
// "添加应用…" to add some from their desktop files, and Remove for the row the user chose. It
// stores nothing: it asks through its signals and shows what it is given. Main thread.
class ExcludedApplicationsSheet final : public QWidget {
    Q_OBJECT
public:
    // Asks the user for desktop files in a dialog titled `title` over `parent` and hands back the
    // chosen paths (none on cancel).
    using ChooseApplicationFiles = std::function<void(QWidget *parent, const QString &title, const QStringList &folders,
                                                      std::function<void(const QStringList &)>)>;

    static constexpr int sheetWidth = 480;
    static constexpr int sheetHeight = 360;

    // `dataFolders` are the XDG data folders, in their order, where desktop files are installed.
    // Without `chooseFiles` a file dialog asks.
    ExcludedApplicationsSheet(AppText text, QStringList dataFolders, ChooseApplicationFiles chooseFiles,
                              QWidget *parent = nullptr);

    // Shows `applications`. Only a row the user chose stays chosen, and only while its
    // application is still listed.
    void setApplications(const QList<MouseGestureExcludedApplication> &applications);
    // The sheet's title, as the window shows it.
    QString title() const;

Q_SIGNALS:
    // Desktop files were chosen and read: these applications are to be excluded.
    void excludeRequested(const QList<MouseGestureExcludedApplication> &applications);
    void removeRequested(const QString &bundleIdentifier);
    void doneClicked();

private:
    void addApplications();
    void readFiles(const QStringList &paths);
    void selectionChanged();
    // The row the user selected; -1 when none.
    int selectedRow() const;

    RuleEditorTexts texts_;
    QStringList dataFolders_;
    ChooseApplicationFiles chooseFiles_;
    QList<MouseGestureExcludedApplication> applications_;
    QString chosenId_;
    QListWidget *list_ = nullptr;
    QLabel *emptyLabel_ = nullptr;
    QPushButton *removeButton_ = nullptr;
};
