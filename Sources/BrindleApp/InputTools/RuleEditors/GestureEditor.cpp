/*
 * Drives the mouse-gesture settings page. It builds the page lazily: a rule table whose columns
 * are edited through cell delegates backed by model_, a top row for the global switch and the
 * excluded applications, and a footer for input rights. Global settings are never cached. Each
 * change loads the preferences from defaults_, alters them, saves, asks the tool to reload, and
 * refreshes the page. The exclusions sheet, action picker and application pop-up are each open at
 * most once, tracked by pointers cleared on close. Shortcut recording through capture_ is stopped
 * whenever the page or its rows change under it.
 */
#include "BrindleApp/InputTools/RuleEditors/GestureEditor.h"

#include "BrindleApp/InputTools/RuleEditors/CheckCellDelegate.h"
#include "BrindleApp/InputTools/RuleEditors/DirectionCellDelegate.h"
#include "BrindleApp/InputTools/RuleEditors/RuleEditorSheet.h"
#include "BrindleApp/InputTools/RuleEditors/ShortcutCellDelegate.h"
#include "BrindleApp/InputTools/RuleEditors/SystemActionPicker.h"
#include "BrindleApp/InputTools/RuleEditors/TextCellDelegate.h"
#include "BrindleApp/InputTools/RuleEditors/UnreadableRulesNotice.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QColor orange() { return QColor(0xE6, 0x7E, 0x00); }

// The arrows and the lightning bolt are shown as emoji: the text fonts also draw them, in black
// and white, so the emoji font is asked first.
QFont emojiFirstFont(qreal size) {
    QFont font = Theme::font(size);
    font.setFamilies(QStringList{QStringLiteral("Noto Color Emoji")} + font.families());
    return font;
}

// A small icon-only button; the label becomes its accessible name, and it takes focus by Tab but
// not by click.
HelpButton *symbolButton(Symbol symbol, const QString &label) {
    auto *button = new HelpButton;
    button->setIcon(QIcon(Symbols::pixmap(symbol, Theme::Settings::label(), 16)));
    button->setIconSize(QSize(16, 16));
    button->setAccessibleName(label);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

GestureEditor::GestureEditor(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), text_(collaborators.text), texts_(collaborators.text),
      tools_(collaborators.tools), runningApplications_(collaborators.runningApplications),
      dataFolders_(std::move(collaborators.dataFolders)), chooseFiles_(std::move(collaborators.chooseFiles)),
      model_(collaborators.defaults, collaborators.text), capture_(collaborators.scheduler) {
    connect(&model_, &GestureRuleModel::rulesStored, this, &GestureEditor::rulesStored);
    connect(&capture_, &ShortcutCapture::captured, this, &GestureEditor::shortcutCaptured);
    connect(&capture_, &ShortcutCapture::cancelled, this, &GestureEditor::stopRecording);
}

GestureEditor::~GestureEditor() {
    // Recording and the panels are stopped first, since the panels are opened over page_, which is
    // deleted last.
    stopRecording();
    closeAppPicker();
    closeExclusions();
    delete page_;
}

QWidget *GestureEditor::exclusionsPanel() const { return exclusionsPanel_; }
QWidget *GestureEditor::systemActionPanel() const { return systemActionPanel_; }
QWidget *GestureEditor::appPicker() const { return appPickerPopover_; }

std::optional<int> GestureEditor::recordingRow() const {
    // Recording is marked by the action delegate's index; no delegate yet, or an invalid index,
    // means none.
    if (!actionDelegate_ || !actionDelegate_->recording().isValid()) return std::nullopt;
    return actionDelegate_->recording().row();
}

// The settings window's moments.

QWidget *GestureEditor::pageContent() {
    // Built on the first request only; later calls return the same widget.
    if (!page_) page_ = makeContentView();
    return page_;
}

void GestureEditor::pageShown() {
    // Each visit reads the rules, settings and rights anew, since they may have changed while the
    // page was hidden.
    reloadRules();
    refreshGlobalSettings();
    refreshPermissionStatus();
}

void GestureEditor::pageLeft() {
    stopRecording();
    closeAppPicker();
    closeExclusions();
}

// Only recording ends here; open panels stay.
void GestureEditor::windowDeactivated() { stopRecording(); }

// The page.

QWidget *GestureEditor::makeContentView() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("mouseGesturePage"));
    page->resize(760, 430);
    page->setPalette(Theme::Settings::palette());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(0);

    enabledButton_ = new QCheckBox(texts_.enableGestures());
    enabledButton_->setObjectName(QStringLiteral("gesturesEnabledButton"));
    enabledButton_->setFont(Theme::font(14, QFont::Medium));
    // clicked, not toggled, so refreshGlobalSettings setting the box does not save again.
    connect(enabledButton_, &QCheckBox::clicked, this, &GestureEditor::toggleEnabled);
    exclusionsButton_ = new HelpButton;
    exclusionsButton_->setObjectName(QStringLiteral("exclusionsButton"));
    exclusionsButton_->setFont(Theme::font(13));
    exclusionsButton_->setAutoDefault(false);
    connect(exclusionsButton_, &QPushButton::clicked, this, &GestureEditor::showExclusions);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(enabledButton_);
    top->addStretch(1);
    top->addWidget(exclusionsButton_, 0, Qt::AlignVCenter);
    column->addLayout(top);

    column->addSpacing(10);
    hint_ = Theme::makeLabel(QString(), 13, Theme::Settings::secondaryLabel());
    hint_->setObjectName(QStringLiteral("gestureHint"));
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    column->addSpacing(12);
    makeTable();
    column->addWidget(table_, 1);

    column->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    HelpButton *add = symbolButton(Symbol::plus, texts_.addMapping());
    add->setObjectName(QStringLiteral("addRuleButton"));
    add->setToolTip(add->accessibleName());
    connect(add, &QPushButton::clicked, this, &GestureEditor::addRule);
    HelpButton *remove = symbolButton(Symbol::minus, texts_.removeSelectedMapping());
    remove->setObjectName(QStringLiteral("removeRuleButton"));
    remove->setToolTip(remove->accessibleName());
    connect(remove, &QPushButton::clicked, this, &GestureEditor::removeRule);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    column->addLayout(buttons);

    column->addSpacing(14);
    auto *bottom = new QHBoxLayout;
    permissionLabel_ = Theme::makeLabel(QString(), 12, Theme::Settings::secondaryLabel());
    permissionLabel_->setObjectName(QStringLiteral("gesturePermissionLabel"));
    inputRightsButton_ = new HelpButton;
    inputRightsButton_->setObjectName(QStringLiteral("openInputRightsButton"));
    inputRightsButton_->setText(texts_.howToAllow());
    inputRightsButton_->setFont(Theme::font(13));
    inputRightsButton_->setAutoDefault(false);
    connect(inputRightsButton_, &QPushButton::clicked, this, [this] { tools_.showRightsHelp(page_); });
    bottom->addWidget(permissionLabel_, 1, Qt::AlignVCenter);
    bottom->addWidget(inputRightsButton_, 0, Qt::AlignVCenter);
    column->addLayout(bottom);

    // Fills the new switch, hint and exclusions button, which would otherwise stay empty until
    // pageShown.
    refreshGlobalSettings();
    return page;
}

void GestureEditor::makeTable() {
    table_ = new RuleTableView(model_, Column::note);
    table_->setObjectName(QStringLiteral("gestureRuleTable"));
    table_->resize(650, 230);
    table_->setColumnDelegate(Column::gesture,
                              new DirectionCellDelegate(*table_, {texts_.noDirection(), texts_.chooseFirstDirection(),
                                                                  texts_.chooseSecondDirection()}));
    auto *filter =
        new TextCellDelegate(*table_, QStringLiteral("filter"),
                             TextCellDelegate::Button{Symbol::windowOnRectangle, QStringLiteral("appPickerButton"),
                                                      texts_.pickApp(), texts_.pickAppToolTip()},
                             texts_.filterMatchesNoApp());
    // The filter cell's button opens the application pop-up anchored at that button.
    connect(filter, &TextCellDelegate::buttonClicked, this,
            [this](const QModelIndex &index, QWidget *anchor) { showAppPicker(index.row(), anchor); });
    table_->setColumnDelegate(Column::filter, filter);
    // Kept in actionDelegate_ because it also marks the row being recorded.
    actionDelegate_ = new ShortcutCellDelegate(
        *table_, {texts_.recordShortcut(), texts_.pressAShortcut(), texts_.setShortcutManually()});
    connect(actionDelegate_, &ShortcutCellDelegate::recordClicked, this,
            [this](const QModelIndex &index) { recordShortcut(index.row()); });
    connect(actionDelegate_, &ShortcutCellDelegate::manualClicked, this,
            [this](const QModelIndex &index) { showManualShortcut(index.row()); });
    table_->setColumnDelegate(Column::action, actionDelegate_);
    table_->setColumnDelegate(Column::note, new TextCellDelegate(*table_, QStringLiteral("note")));
    table_->setColumnDelegate(Column::immediate, new CheckCellDelegate(*table_, QStringLiteral("immediateCheckBox"),
                                                                       texts_.fireImmediately()));
    table_->setColumnDelegate(Column::enabled,
                              new CheckCellDelegate(*table_, QStringLiteral("enabledCheckBox"), texts_.enabled()));
    // The lightning bolt's header in colour.
    table_->setHeaderFont(Column::immediate, emojiFirstFont(12));
}

// Rules.

void GestureEditor::reloadRules() {
    // A recording is tied to a row, which a reload can move or drop.
    stopRecording();
    model_.reload();
    updateUnreadableNotice();
}

void GestureEditor::updateUnreadableNotice() {
    // Acts only when the table has a notice, and tells it whether the table is empty and whether
    // some stored rules could not be read.
    if (table_ && table_->unreadableNotice())
        UnreadableRulesNotice::update(*table_->unreadableNotice(), model_.rowCount() == 0, model_.hasUnreadableRules(),
                                      defaults_, QString::fromLatin1(MouseGestureRuleDefaults::rulesKey), text_);
}

void GestureEditor::rulesStored() {
    updateUnreadableNotice();
    // Each stored change to the rules makes the tool reload and rechecks the input rights.
    takeUp();
    refreshPermissionStatus();
}

// Editing.

void GestureEditor::toggleEnabled(bool on) {
    // Loaded afresh, so only the switch changes and every other stored field is kept.
    MouseGesturePreferences preferences = this->preferences();
    preferences.isEnabled = on;
    saveGlobalSettings(preferences);
}

void GestureEditor::addRule() {
    stopRecording();
    const int row = model_.addRule();
    // A refused addition, or no table yet, stops here.
    if (!table_ || !model_.isValidRow(row)) return;
    table_->selectOnly(row);
    table_->scrollToBottom();
    if (QWidget *cell = table_->cellWidget(row, Column::filter)) {
        if (auto *field = cell->findChild<QLineEdit *>(QStringLiteral("filter"))) {
            // Focus goes to the new rule's filter with its text selected, so typing replaces it.
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
    }
}

void GestureEditor::removeRule() {
    if (!table_) return;
    const int row = table_->selectedRow();
    // Without a selection, the row is one the model rejects, and nothing happens.
    if (!model_.isValidRow(row)) return;
    // Stopped before removal, since the row being recorded may be the one removed.
    stopRecording();
    model_.removeRule(row);
}

// Recording a key combination.

void GestureEditor::recordShortcut(int row) {
    const std::optional<int> wasRecording = recordingRow();
    stopRecording();
    QWidget *page = page_;
    // A second click on the row being recorded only stops it. For example, while recording row 2,
    // clicking row 2 stops; clicking row 3 stops row 2 and starts row 3.
    if (wasRecording == row || !model_.isValidRow(row) || !page) return;
    actionDelegate_->setRecording(model_.index(row, Column::action));
    capture_.start(page->window(), ShortcutCapture::Side::target);
}

void GestureEditor::shortcutCaptured(const ShortcutRecorder::Recorded &recorded) {
    const std::optional<int> row = recordingRow();
    // A gesture's action needs a modifier, unless its key works alone: a bare key goes on recording.
    const std::optional<KeyMappingShortcut> shortcut =
        recorded.target ? MouseGestureRule::recordedShortcut(recorded.target->keyCode, recorded.target->flags)
                        : std::nullopt;
    // Capture restarts on the same marked row. If recording was stopped meanwhile, row is empty
    // and nothing is set.
    if (row && !shortcut && page_) {
        capture_.start(page_->window(), ShortcutCapture::Side::target);
        return;
    }
    stopRecording();
    if (row && shortcut) setShortcut(*row, *shortcut);
}

void GestureEditor::setShortcut(int row, KeyMappingShortcut shortcut) {
    if (!model_.isValidRow(row)) return;
    // The rule is copied, given the new key and modifiers, and put back whole through the model.
    MouseGestureRule changed = model_.rules()[row];
    changed.keyCode = shortcut.keyCode;
    changed.modifierFlags = shortcut.flags;
    model_.replaceRule(row, changed);
}

void GestureEditor::stopRecording() {
    capture_.stop();
    // The marker is cleared only when a row carries one.
    if (actionDelegate_ && actionDelegate_->recording().isValid()) actionDelegate_->setRecording({});
}

// Choosing an action in the picker.

void GestureEditor::showManualShortcut(int row) {
    QWidget *page = page_;
    // One action panel at a time, and only over a page shown in a window.
    if (!page || !page->window() || systemActionPanel_ || !model_.isValidRow(row)) return;
    stopRecording();
    const MouseGestureRule &rule = model_.rules()[row];
    // The rule's id, not its row, is kept, since the rows may change while the panel is open.
    const QUuid id = rule.id;
    QPointer<GestureEditor> self(this);
    // Both a chosen action and a cancel end here. The pointer is cleared so the panel can open
    // again, and a second call finds nothing left to close.
    auto close = [self] {
        if (!self || !self->systemActionPanel_) return;
        self->systemActionPanel_->finish();
        self->systemActionPanel_ = nullptr;
    };
    auto *picker = new SystemActionPicker(
        KeyMappingShortcut::make(rule.keyCode, rule.modifierFlags), text_.language,
        [self, id, close](KeyMappingShortcut shortcut) {
            if (!self) return;
            close();
            const QList<MouseGestureRule> &rules = self->model_.rules();
            for (int at = 0; at < rules.size(); ++at)
                if (rules[at].id == id) self->setShortcut(at, shortcut);
        },
        close);
    systemActionPanel_ = RuleEditorSheet::open(page, picker, texts_.chooseAction(), close);
}

// Storing.

MouseGesturePreferences GestureEditor::preferences() const { return MouseGesturePreferences::load(defaults_); }

void GestureEditor::takeUp() { tools_.reload(InputTool::mouseGestures); }

void GestureEditor::saveGlobalSettings(const MouseGesturePreferences &preferences) {
    // What the file refused is not stored: the tool takes up, and the page shows, what is.
    preferences.save(defaults_);
    takeUp();
    refreshGlobalSettings();
    refreshPermissionStatus();
}

void GestureEditor::refreshGlobalSettings() {
    const MouseGesturePreferences preferences = this->preferences();
    // The page may not be built yet. The switch, hint and button are created together, so one
    // check covers all three.
    if (enabledButton_) {
        enabledButton_->setChecked(preferences.isEnabled);
        hint_->setText(preferences.isEnabled ? texts_.gesturesOnHint() : texts_.gesturesOffHint());
        const QString title = texts_.excludedApps();
        // The button's text carries the count of excluded applications. Its tooltip carries their
        // names, comma-separated, or the title when there are none.
        exclusionsButton_->setText(texts_.excludedAppsButton(preferences.excludedApplications.size()));
        QStringList names;
        for (const MouseGestureExcludedApplication &application : preferences.excludedApplications)
            names << application.name;
        exclusionsButton_->setToolTip(names.isEmpty() ? title : names.join(QStringLiteral(", ")));
    }
    // An open exclusions sheet is shown the same list.
    if (exclusions_) exclusions_->setApplications(preferences.excludedApplications);
}

void GestureEditor::refreshPermissionStatus() {
    if (!permissionLabel_) return;
    const bool trusted = tools_.rights().granted();
    permissionLabel_->setText(trusted ? texts_.inputRightsAuthorized() : texts_.inputRightsMissing());
    QPalette palette = permissionLabel_->palette();
    // Missing rights are shown in orange.
    palette.setColor(QPalette::WindowText, trusted ? Theme::Settings::secondaryLabel() : orange());
    permissionLabel_->setPalette(palette);
}

// Excluded applications.

void GestureEditor::showExclusions() {
    QWidget *page = page_;
    // Only one exclusions sheet, and only over a page shown in a window.
    if (!page || !page->window() || exclusionsPanel_) return;
    stopRecording();
    auto *content = new ExcludedApplicationsSheet(text_, dataFolders_, chooseFiles_);
    connect(content, &ExcludedApplicationsSheet::excludeRequested, this,
            [this](const QList<MouseGestureExcludedApplication> &applications) {
                // Each requested application goes through exclude, and the result is saved only if
                // it differs from the stored preferences.
                changeExclusions([&](MouseGesturePreferences &preferences) {
                    for (const MouseGestureExcludedApplication &application : applications)
                        preferences.exclude(application);
                });
            });
    connect(content, &ExcludedApplicationsSheet::removeRequested, this, [this](const QString &bundleIdentifier) {
        changeExclusions([&](MouseGesturePreferences &preferences) { preferences.removeExclusion(bundleIdentifier); });
    });
    connect(content, &ExcludedApplicationsSheet::doneClicked, this, &GestureEditor::closeExclusions);
    // Set before the refreshGlobalSettings call at the end, which fills the new sheet with the
    // stored list.
    exclusions_ = content;
    QPointer<GestureEditor> self(this);
    // The close callback is guarded, since the sheet may outlive the editor.
    exclusionsPanel_ = RuleEditorSheet::open(page, content, content->title(), [self] {
        if (self) self->closeExclusions();
    });
    refreshGlobalSettings();
}

void GestureEditor::changeExclusions(const std::function<void(MouseGesturePreferences &)> &change) {
    const MouseGesturePreferences current = preferences();
    MouseGesturePreferences changed = current;
    change(changed);
    // What changes nothing writes nothing: not even the default list, which is read, never stored
    // unasked.
    if (changed != current) saveGlobalSettings(changed);
}

void GestureEditor::closeExclusions() {
    if (!exclusionsPanel_) return;
    // The pointers are cleared before finish. A call back into this method during finish then
    // finds nothing to close, and the closing sheet is no longer refreshed.
    RuleEditorSheet *sheet = exclusionsPanel_;
    exclusionsPanel_ = nullptr;
    exclusions_ = nullptr;
    sheet->finish();
}

// The application picker.

void GestureEditor::showAppPicker(int row, QWidget *anchor) {
    if (!model_.isValidRow(row)) return;
    stopRecording();
    // At most one pop-up: an open one closes before the new one appears.
    closeAppPicker();
    // Its parent is the anchor's window, or none without an anchor.
    auto *popup = new ApplicationPickerPopup(text_, runningApplications_, anchor ? anchor->window() : nullptr);
    const QUuid id = model_.rules()[row].id;
    connect(popup, &ApplicationPickerPopup::picked, this, [this, id](const QString &bundleIdentifier) {
        // The pop-up closes and deletes itself once it has picked, so the pointer is dropped here.
        appPickerPopover_ = nullptr;
        // The rule is found again by its id: the rows may have changed while the pop-up was open.
        for (int at = 0; at < model_.rowCount(); ++at) {
            if (model_.rules()[at].id != id) continue;
            const QModelIndex filter = model_.index(at, Column::filter);
            // The picked id is merged into the rule's current filter text by insertingIntoFilter
            // and written back through the model.
            model_.setData(
                filter, ApplicationPicker::insertingIntoFilter(filter.data(Qt::EditRole).toString(), bundleIdentifier));
            return;
        }
    });
    appPickerPopover_ = popup;
    popup->popUp(anchor);
}

void GestureEditor::closeAppPicker() {
    // The pointer is dropped whether or not a pop-up was open.
    if (appPickerPopover_) appPickerPopover_->close();
    appPickerPopover_ = nullptr;
}
