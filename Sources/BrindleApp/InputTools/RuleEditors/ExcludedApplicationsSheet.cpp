/*
 * Lays out the excluded-applications sheet at fixed positions and keeps its list, selection and
 * Remove button in step with what it is given. Additions go through chooseFiles_, a file dialog
 * unless another chooser was supplied. The chosen desktop files are read into applications and
 * sent out by excludeRequested, and files that cannot be read are named in a warning. Remove sends
 * the selected row's id by removeRequested. The sheet changes no list itself: the owner answers
 * each request with setApplications, which rebuilds the rows and restores the user's choice by id
 * through chosenId_.
 */
#include "BrindleApp/InputTools/RuleEditors/ExcludedApplicationsSheet.h"

#include "BrindleApp/InputTools/RuleEditors/ApplicationListRow.h"
#include "BrindleCore/InputTools/InstalledApplication.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Alerts.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/KeyboardReturn.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QUrl>

namespace {

// Opens a window-modal, self-deleting file dialog for existing desktop files. It calls done with
// the chosen paths, or with an empty list when the dialog is not accepted.
void chooseWithDialog(QWidget *parent, const QString &title, const QStringList &folders,
                      std::function<void(const QStringList &)> done) {
    auto *dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    returnKeyboardWhenClosed(*dialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // The pattern alone: a described filter would stay English in a dialog Qt words in the user's language.
    dialog->setNameFilter(QStringLiteral("*.desktop"));
    QList<QUrl> places;
    for (const QString &folder : folders)
        if (QFileInfo(folder).isDir()) places << QUrl::fromLocalFile(folder);
    dialog->setSidebarUrls(places);
    // The dialog opens in the last existing folder; with none, it keeps its default directory.
    if (!places.isEmpty()) dialog->setDirectory(places.constLast().toLocalFile());
    // The dialog itself is the connection's context, so the connection ends when the dialog is
    // deleted.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

} // namespace

ExcludedApplicationsSheet::ExcludedApplicationsSheet(AppText text, QStringList dataFolders,
                                                     ChooseApplicationFiles chooseFiles, QWidget *parent)
    : QWidget(parent), texts_(text), dataFolders_(std::move(dataFolders)),
      chooseFiles_(chooseFiles ? std::move(chooseFiles) : chooseWithDialog) {
    setObjectName(QStringLiteral("exclusionsSheet"));
    setFixedSize(sheetWidth, sheetHeight);
    setPalette(Theme::Settings::palette());
    // The frames are given from the sheet's bottom edge.
    const auto place = [](QWidget *widget, int x, int y, int width, int height) {
        // For example, the heading's top is 360 - 318 - 22 = 20.
        widget->setGeometry(x, sheetHeight - y - height, width, height);
    };
    QLabel *heading = Theme::makeLabel(title(), 15, Theme::Settings::label(), QFont::DemiBold);
    heading->setParent(this);
    place(heading, 20, 318, 440, 22);
    QLabel *description = Theme::makeLabel(texts_.excludedAppsDescription(), 13, Theme::Settings::secondaryLabel());
    description->setParent(this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(description, 20, 266, 440, 42);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("exclusionsTable"));
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setPalette(Theme::Settings::palette());
    // The chosen row in the accent colour, far from the faint alternate rows.
    list_->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: %1; }"
                                        "QListWidget::item:selected:!active { background: %1; }")
                             .arg(Theme::Settings::accent().lighter(165).name()));
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Top at 360 - 62 - 196 = 102, just under the description.
    place(list_, 20, 62, 440, 196);
    // The selection, not the current row: a click makes the row current before it selects it.
    connect(list_, &QListWidget::itemSelectionChanged, this, &ExcludedApplicationsSheet::selectionChanged);
    emptyLabel_ = Theme::makeLabel(texts_.noExcludedApps(), 13, Theme::Settings::secondaryLabel());
    emptyLabel_->setObjectName(QStringLiteral("exclusionsEmptyLabel"));
    emptyLabel_->setParent(this);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Top at 360 - 145 - 24 = 191, about midway down the list; clicks go through to the list.
    place(emptyLabel_, 20, 145, 440, 24);

    auto *add = new HelpButton(this);
    add->setObjectName(QStringLiteral("addExclusionsButton"));
    add->setText(texts_.addApps());
    add->setAutoDefault(false);
    place(add, 20, 18, 120, 30);
    connect(add, &QPushButton::clicked, this, &ExcludedApplicationsSheet::addApplications);
    removeButton_ = new HelpButton(this);
    removeButton_->setObjectName(QStringLiteral("removeExclusionButton"));
    removeButton_->setText(texts_.removeSelectedApp());
    removeButton_->setAutoDefault(false);
    place(removeButton_, 144, 18, 180, 30);
    connect(removeButton_, &QPushButton::clicked, this, [this] {
        const int row = selectedRow();
        // The row is not removed here; it disappears when the owner sends a new list.
        if (row >= 0) Q_EMIT removeRequested(applications_[row].bundleIdentifier);
    });
    auto *done = new HelpButton(this);
    done->setObjectName(QStringLiteral("exclusionsDoneButton"));
    done->setText(texts_.done());
    done->setDefault(true);
    place(done, 372, 18, 88, 30);
    connect(done, &QPushButton::clicked, this, &ExcludedApplicationsSheet::doneClicked);
    // The buttons and the list get 13 points; labels keep the sizes makeLabel gave them.
    for (QWidget *widget : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(widget)) widget->setFont(Theme::font(13));
    // Starts with an empty list, so the empty label shows and Remove is disabled.
    setApplications({});
}

QString ExcludedApplicationsSheet::title() const { return texts_.excludedApps(); }

void ExcludedApplicationsSheet::setApplications(const QList<MouseGestureExcludedApplication> &applications) {
    // Only a row the user chose stays chosen: the list makes its first new row current by itself,
    // which would arm Remove on an application nobody picked; a removed row's neighbour is not
    // chosen either.
    applications_ = applications;
    // Signals are held so that clearing the list and resetting the current row do not run
    // selectionChanged, which would wipe chosenId_ before it is used below.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const MouseGestureExcludedApplication &application : applications_) {
        auto *item = new QListWidgetItem(list_);
        item->setSizeHint(QSize(0, 44));
        list_->setItemWidget(
            item, makeApplicationListRow(application.name, application.bundleIdentifier, 12, 2, QMargins(8, 4, 8, 4)));
    }
    list_->setCurrentRow(-1);
    list_->clearSelection();
    for (int row = 0; row < applications_.size(); ++row)
        if (!chosenId_.isEmpty() && applications_[row].bundleIdentifier == chosenId_) list_->setCurrentRow(row);
    emptyLabel_->setVisible(applications_.isEmpty());
    // Run by hand because the blocker kept it silent. It keeps chosenId_ if its row was found,
    // clears it otherwise, and sets Remove to match.
    selectionChanged();
}

void ExcludedApplicationsSheet::selectionChanged() {
    const int row = selectedRow();
    chosenId_ = row >= 0 ? applications_[row].bundleIdentifier : QString();
    removeButton_->setEnabled(row >= 0);
}

int ExcludedApplicationsSheet::selectedRow() const {
    const QList<QListWidgetItem *> chosen = list_->selectedItems();
    const int row = chosen.isEmpty() ? -1 : list_->row(chosen.first());
    // A selection beyond applications_ counts as none.
    return row < applications_.size() ? row : -1;
}

void ExcludedApplicationsSheet::addApplications() {
    QStringList folders;
    for (const QString &dataFolder : std::as_const(dataFolders_))
        folders << QDir::cleanPath(dataFolder + QStringLiteral("/applications"));
    // The chooser may answer after the sheet is gone; the guarded pointer makes that answer do
    // nothing.
    const QPointer<ExcludedApplicationsSheet> self(this);
    chooseFiles_(this, texts_.addApps(), folders, [self](const QStringList &paths) {
        if (self && !paths.isEmpty()) self->readFiles(paths);
    });
}

void ExcludedApplicationsSheet::readFiles(const QStringList &paths) {
    QList<MouseGestureExcludedApplication> read;
    QStringList failures;
    for (const QString &path : paths) {
        const std::optional<InstalledApplication> entry = InstalledApplication::read(path, dataFolders_);
        if (entry)
            read << MouseGestureExcludedApplication::make(entry->id, entry->name);
        else
            failures << QFileInfo(path).fileName();
    }
    // All readable files go out in one request, even when others failed.
    if (!read.isEmpty()) Q_EMIT excludeRequested(read);
    if (failures.isEmpty()) return;
    Alert alert;
    alert.icon = Alert::Icon::warning;
    alert.title = title();
    alert.message = texts_.appWithoutIdentifier();
    // Failed files are listed by name, one per line.
    alert.informativeText = failures.join(u'\n');
    alert.plainText = true;
    Alerts::open(alert, {}, window());
}
