/*
 * Runs the key mapping page of the settings window. The widgets are built once, on first request.
 * Rules are edited through `KeyMappingRuleModel`, which stores after each change and signals back,
 * so the editor only refreshes its notices and tells the running tool to reload. A shortcut is
 * recorded through `ShortcutCapture`, and the shortcut delegate of the source or target column
 * marks which cell is recording. `tools_.setKeyRecording` is switched on while a recording or a
 * manual sheet is open and off when either ends. Showing the page reloads the rules and starts a
 * permission timer; leaving it ends recording, closes the sheet and drops the timer.
 */
#include "BrindleApp/InputTools/RuleEditors/KeyMapping/KeyMappingEditor.h"

#include "BrindleApp/InputTools/RuleEditors/CheckCellDelegate.h"
#include "BrindleApp/InputTools/RuleEditors/KeyMapping/ManualTriggerSheet.h"
#include "BrindleApp/InputTools/RuleEditors/RuleEditorSheet.h"
#include "BrindleApp/InputTools/RuleEditors/ShortcutCellDelegate.h"
#include "BrindleApp/InputTools/RuleEditors/SystemActionPicker.h"
#include "BrindleApp/InputTools/RuleEditors/TextCellDelegate.h"
#include "BrindleApp/InputTools/RuleEditors/UnreadableRulesNotice.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/SendableTarget.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Alerts.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/SingleClickTextField.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Warning colour for the repeated-id notice, and for the permission label while the rights are not
// granted.
constexpr QColor orange{0xFF, 0x95, 0x00};

} // namespace

// The model reads and writes the same settings store as the editor. Its stored, refused and
// target-refused signals drive the notices and alerts below, and a cancelled capture simply ends
// recording.
KeyMappingEditor::KeyMappingEditor(Collaborators collaborators, QObject *parent)
    : QObject(parent), defaults_(collaborators.defaults), enabled_(collaborators.enabled), text_(collaborators.text),
      texts_(collaborators.text), scheduler_(collaborators.scheduler), tools_(collaborators.tools),
      model_(collaborators.defaults, collaborators.text), capture_(collaborators.scheduler) {
    connect(&model_, &KeyMappingRuleModel::rulesStored, this, &KeyMappingEditor::rulesStored);
    connect(&model_, &KeyMappingRuleModel::refused, this, &KeyMappingEditor::showConflict);
    connect(&model_, &KeyMappingRuleModel::targetRefused, this, &KeyMappingEditor::showUnsendableTarget);
    connect(&capture_, &ShortcutCapture::captured, this, &KeyMappingEditor::captured);
    connect(&capture_, &ShortcutCapture::cancelled, this, &KeyMappingEditor::stopRecording);
}

// Capture is stopped first so no captured or cancelled signal reaches a half-destroyed editor. A
// manual sheet that is still open is deleted here.
KeyMappingEditor::~KeyMappingEditor() {
    capture_.stop();
    if (manualPanel_) delete manualPanel_.data();
    // The page belongs to whichever window embeds it; one never embedded is ours.
    if (view_ && !view_->parentWidget()) delete view_.data();
}

// Null until the page is placed inside a window. Alerts, recording and manual sheets all return
// early on null, because each one needs a window to attach to.
QWidget *KeyMappingEditor::hostWindow() const {
    if (!view_ || !view_->parentWidget()) return nullptr;
    return view_->window();
}

// The page.

QWidget *KeyMappingEditor::pageContent() {
    // Repeated calls return the same page.
    if (!view_) makeContentView();
    return view_;
}

// From top to bottom the page holds the switch, the intro, two hidden notices, the table (the only
// row with stretch 1, so it takes the extra height), the add and remove buttons, and the
// permission row.
void KeyMappingEditor::makeContentView() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("keyMappingPage"));
    page->setPalette(Theme::Settings::palette());
    page->resize(800, 480);
    view_ = page;

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(0);

    enabledButton_ = new QCheckBox(texts_.enableKeyMappings());
    enabledButton_->setObjectName(QStringLiteral("keyMappingEnabledButton"));
    enabledButton_->setFont(Theme::font(14, QFont::Medium));
    connect(enabledButton_, &QCheckBox::clicked, this, &KeyMappingEditor::toggleEnabled);
    column->addWidget(enabledButton_, 0, Qt::AlignLeft);
    column->addSpacing(10);

    QLabel *intro = Theme::makeLabel(texts_.keyMappingIntro(), 13, Theme::Settings::secondaryLabel());
    intro->setWordWrap(true);
    column->addWidget(intro);
    // Shown only when a reload had to give repeated ids new ones.
    duplicateNotice_ = Theme::makeLabel(QString(), 12, orange);
    duplicateNotice_->setObjectName(QStringLiteral("keyMappingDuplicateNotice"));
    duplicateNotice_->setWordWrap(true);
    duplicateNotice_->hide();
    column->addWidget(duplicateNotice_);
    // Shown only while some rule has a double tap that the desktop also sees.
    firstTapNotice_ = Theme::makeLabel(texts_.firstTapReachesDesktop(), 12, Theme::Settings::secondaryLabel());
    firstTapNotice_->setObjectName(QStringLiteral("keyMappingFirstTapNotice"));
    firstTapNotice_->setWordWrap(true);
    firstTapNotice_->hide();
    column->addSpacing(4);
    column->addWidget(firstTapNotice_);
    column->addSpacing(8);

    makeTable();
    column->addWidget(table_, 1);
    column->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto *add = new HelpButton;
    add->setObjectName(QStringLiteral("addRuleButton"));
    add->setIcon(QIcon(Symbols::pixmap(Symbol::plus, Theme::Settings::label(), 16)));
    add->setToolTip(texts_.addMapping());
    add->setAccessibleName(add->toolTip());
    connect(add, &QPushButton::clicked, this, &KeyMappingEditor::addRule);
    auto *remove = new HelpButton;
    remove->setObjectName(QStringLiteral("removeRuleButton"));
    remove->setIcon(QIcon(Symbols::pixmap(Symbol::minus, Theme::Settings::label(), 16)));
    remove->setToolTip(texts_.removeSelectedMapping());
    remove->setAccessibleName(remove->toolTip());
    connect(remove, &QPushButton::clicked, this, &KeyMappingEditor::removeRule);
    // Both buttons share one fixed size so the icons line up.
    for (HelpButton *button : {add, remove}) {
        button->setFixedSize(32, 24);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(14);

    auto *permissions = new QHBoxLayout;
    permissions->setSpacing(12);
    permissionLabel_ = Theme::makeLabel(QString(), 12, Theme::Settings::secondaryLabel());
    permissionLabel_->setObjectName(QStringLiteral("keyMappingPermissionLabel"));
    permissions->addWidget(permissionLabel_, 1, Qt::AlignVCenter);
    auto *open = new HelpButton;
    open->setObjectName(QStringLiteral("openPermissionsButton"));
    open->setText(texts_.howToAllow());
    open->setFont(Theme::font(13));
    // `view_` is read when the button is clicked, so the help opens over the page as it is at that
    // moment.
    connect(open, &QPushButton::clicked, this, [this] { tools_.showRightsHelp(view_); });
    permissions->addWidget(open, 0, Qt::AlignVCenter);
    column->addLayout(permissions);
}

// Index 0 of `shortcutDelegates_` and `recordToolTips` is the trigger (source) column and index 1
// is the target column. `recording()`, `startRecording` and `stopRecording` rely on that order.
void KeyMappingEditor::makeTable() {
    table_ = new RuleTableView(model_, Column::note);
    table_->setObjectName(QStringLiteral("keyMappingTable"));
    const std::array<QString, 2> recordToolTips = {texts_.recordTriggerToolTip(), texts_.recordTargetToolTip()};
    for (const bool source : {true, false}) {
        auto *delegate = new ShortcutCellDelegate(
            *table_, {recordToolTips[source ? 0 : 1], texts_.pressAShortcut(), texts_.setShortcutManually()});
        // Each lambda captures which side its delegate serves, so one handler covers both columns.
        connect(delegate, &ShortcutCellDelegate::recordClicked, this,
                [this, source](const QModelIndex &index) { startRecording(index.row(), source); });
        connect(delegate, &ShortcutCellDelegate::manualClicked, this,
                [this, source](const QModelIndex &index) { showManual(index.row(), source); });
        table_->setColumnDelegate(source ? Column::source : Column::target, delegate);
        shortcutDelegates_[source ? 0 : 1] = delegate;
    }
    // The note column edits as plain text and the enabled column as a check box.
    table_->setColumnDelegate(Column::note, new TextCellDelegate(*table_, QStringLiteral("noteField")));
    table_->setColumnDelegate(Column::enabled,
                              new CheckCellDelegate(*table_, QStringLiteral("ruleEnabledButton"), texts_.enabled()));
}

// `pageContent()` comes first because the notices below are used without a null check. Recording
// is stopped before the reload so no marked row points into the old list.
void KeyMappingEditor::didBecomeVisible() {
    pageContent();
    stopRecording();
    // A stored list that repeated an id was read with new ids; the next save keeps them.
    const qsizetype reidentified = model_.reload();
    // For example, a reload that re-identified 2 rules shows the text for 2 and makes the notice
    // visible; a result of 0 hides it.
    duplicateNotice_->setText(texts_.repeatedIds(reidentified));
    duplicateNotice_->setVisible(reidentified > 0);
    updateUnreadableNotice();
    updateFirstTapNotice();
    refreshPermissionStatus();
    // Assigning replaces any timer kept from an earlier showing.
    permissionTimer_ = scheduler_.makeTimer([this] { refreshPermissionStatus(); });
    permissionTimer_->start(permissionPollSeconds, true);
}

// Passes whether the table is empty, whether some stored rules could not be read, and the store
// key, so the notice can speak about the stored data.
void KeyMappingEditor::updateUnreadableNotice() {
    if (table_ && table_->unreadableNotice())
        UnreadableRulesNotice::update(*table_->unreadableNotice(), model_.rowCount() == 0, model_.hasUnreadableRules(),
                                      defaults_, QString::fromLatin1(KeyMappingRuleStore::rulesKey), text_);
}

// Also reached from `rulesStored`, which can fire before the page exists, hence the null check.
void KeyMappingEditor::updateFirstTapNotice() {
    if (firstTapNotice_) firstTapNotice_->setVisible(model_.hasDoubleTapSeenByDesktop());
}

// After the reset `isPermissionPolling` reports false.
void KeyMappingEditor::stopPermissionPoll() { permissionTimer_.reset(); }

bool KeyMappingEditor::isPermissionPolling() const { return permissionTimer_ && permissionTimer_->isActive(); }

// Editing.

void KeyMappingEditor::rulesStored() {
    updateUnreadableNotice();
    updateFirstTapNotice();
    tools_.reload(InputTool::keyMapping);
}

// Recording stops so the recording mark does not sit on a stale row. When the model gives back an
// invalid row, nothing is selected.
void KeyMappingEditor::addRule() {
    stopRecording();
    const int row = model_.addRule();
    if (!table_ || !model_.isValidRow(row)) return;
    table_->selectOnly(row);
    table_->scrollTo(model_.index(row, 0));
}

// With no valid selection nothing happens. Otherwise recording stops before the removal, because
// the rows below would shift under the recording mark.
void KeyMappingEditor::removeRule() {
    if (!table_) return;
    const int row = table_->selectedRow();
    if (!model_.isValidRow(row)) return;
    stopRecording();
    model_.removeRule(row);
}

// The wanted state comes from the check box that was just clicked.
void KeyMappingEditor::toggleEnabled() {
    const bool wanted = enabledButton_->isChecked();
    tools_.setEnabled(InputTool::keyMapping, wanted, true);
    // Shows the stored switch, whether or not it could be stored.
    refreshPermissionStatus();
}

// Returns what `replaceRule` reports for that row.
bool KeyMappingEditor::commit(const KeyMappingRule &rule, int row) { return model_.replaceRule(row, rule); }

// A conflicting rule with no note is called by the generic original-shortcut name. The details
// read "trigger — name", then the advice on a new line.
void KeyMappingEditor::showConflict(const KeyMappingRule &conflicting) {
    QWidget *window = hostWindow();
    if (!window) return;
    const QString name = conflicting.note.isEmpty() ? texts_.originalShortcut() : conflicting.note;
    Alert alert;
    alert.objectName = QStringLiteral("conflictAlert");
    alert.icon = Alert::Icon::warning;
    alert.message = texts_.originalShortcutUsed();
    alert.informativeText = model_.display(conflicting.trigger) + QStringLiteral(" — ") + name + QLatin1Char('\n') +
                            texts_.conflictAdvice();
    Alerts::open(alert, {}, window);
}

void KeyMappingEditor::showUnsendableTarget() {
    QWidget *window = hostWindow();
    if (!window) return;
    Alert alert;
    alert.objectName = QStringLiteral("unsendableTargetAlert");
    alert.icon = Alert::Icon::warning;
    alert.message = SendableTarget::refusalTitle(text_);
    alert.informativeText = SendableTarget::refusalReason(text_);
    Alerts::open(alert, {}, window);
}

// Permissions.

void KeyMappingEditor::refreshPermissionStatus() {
    tools_.startPermitted();
    if (!view_) return;
    enabledButton_->setChecked(enabled_.value());
    const InputPermissionState state = tools_.rights();
    permissionLabel_->setText(text_.readInputStatus(state.canReadDevices) + QStringLiteral("   ·   ") +
                              text_.emitInputStatus(state.canCreateDevice));
    QPalette palette = permissionLabel_->palette();
    palette.setColor(QPalette::WindowText, state.granted() ? Theme::Settings::secondaryLabel() : orange);
    permissionLabel_->setPalette(palette);
}

// Recording.

std::optional<KeyMappingEditor::Recording> KeyMappingEditor::recording() const {
    for (const bool source : {true, false}) {
        const ShortcutCellDelegate *delegate = shortcutDelegates_[source ? 0 : 1];
        if (delegate && delegate->recording().isValid()) return Recording{delegate->recording().row(), source};
    }
    return std::nullopt;
}

// Clicking the cell that is already recording turns recording off. For example, while row 3's
// trigger records, clicking row 3's trigger stops it; clicking row 3's target stops the trigger
// and then starts the target.
void KeyMappingEditor::startRecording(int row, bool source) {
    if (!model_.isValidRow(row)) return;
    const Recording wanted{row, source};
    if (recording() == wanted) {
        stopRecording();
        return;
    }
    stopRecording();
    QWidget *window = hostWindow();
    if (!window) return;
    tools_.setKeyRecording(true);
    shortcutDelegates_[source ? 0 : 1]->setRecording(model_.index(row, source ? Column::source : Column::target));
    capture_.start(window, source ? ShortcutCapture::Side::trigger : ShortcutCapture::Side::target);
}

// The delegates are cleared and key recording is switched off only when a cell was marked, so
// calling this while idle sends nothing to the tools.
void KeyMappingEditor::stopRecording() {
    capture_.stop();
    if (!recording()) return;
    for (ShortcutCellDelegate *delegate : shortcutDelegates_)
        delegate->setRecording({});
    tools_.setKeyRecording(false);
}

// Returns whether the capture used the event.
bool KeyMappingEditor::record(const TapKeyEvent &event) { return capture_.handle(event); }

// The row and side are read before `stopRecording` clears the marks; after that they could no
// longer be found.
void KeyMappingEditor::captured(const ShortcutRecorder::Recorded &recorded) {
    const std::optional<Recording> was = recording();
    stopRecording();
    if (!was) return;
    if (was->source)
        model_.setTrigger(was->row, recorded.trigger);
    else
        model_.setTarget(was->row, recorded.target);
}

// The sheets.

void KeyMappingEditor::showManual(int row, bool source) {
    if (!hostWindow() || manualPanel_ || !model_.isValidRow(row)) return;
    stopRecording();
    manualRow_ = row;
    manualSource_ = source;
    tools_.setKeyRecording(true);
    if (manualSource_)
        openManualTriggerSheet(model_.rules()[row]);
    else
        openTargetSheet(model_.rules()[row]);
}

// On save the row is read before `closeManual`, then the trigger is set. `manualPanel_` holds the
// sheet's dialog so `closeManual` can finish it.
void KeyMappingEditor::openManualTriggerSheet(const KeyMappingRule &rule) {
    ManualTriggerSheet *sheet = ManualTriggerSheet::open(view_, rule.trigger, text_);
    connect(sheet, &ManualTriggerSheet::saved, this, [this](const KeyMappingTrigger &trigger) {
        const int row = manualRow_;
        closeManual();
        model_.setTrigger(row, trigger);
    });
    connect(sheet, &ManualTriggerSheet::cancelled, this, &KeyMappingEditor::closeManual);
    manualPanel_ = sheet->dialog();
}

// `self` turns each callback into a no-op once the editor is gone. A rule without a target opens
// the picker at the shortcut {0, 0}.
void KeyMappingEditor::openTargetSheet(const KeyMappingRule &rule) {
    const QPointer<KeyMappingEditor> self(this);
    auto *picker = new SystemActionPicker(
        rule.target.value_or(KeyMappingShortcut{0, 0}), text_.language,
        [self](KeyMappingShortcut choice) {
            if (!self) return;
            const int row = self->manualRow_;
            self->closeManual();
            self->model_.setTarget(row, choice);
        },
        [self] {
            if (self) self->closeManual();
        });
    picker->resize(SystemActionPicker::pickerWidth, SystemActionPicker::pickerHeight);
    manualPanel_ = RuleEditorSheet::open(view_, picker, texts_.mappedShortcut(), [self] {
        if (self) self->closeManual();
    });
    manualPanel_->setObjectName(QStringLiteral("targetSheet"));
}

// `manualPanel_` is cleared before `finish`, so any path that comes back into `closeManual` while
// the sheet finishes stops at the check above and does not switch key recording off twice.
void KeyMappingEditor::closeManual() {
    if (!manualPanel_) return;
    RuleEditorSheet *sheet = manualPanel_;
    manualPanel_ = nullptr;
    sheet->finish();
    tools_.setKeyRecording(false);
}

// The settings window.

void KeyMappingEditor::pageShown() { didBecomeVisible(); }

// Leaving the page ends recording, the sheet and the timer, so none of them keeps running on a
// hidden page.
void KeyMappingEditor::pageLeft() {
    stopRecording();
    closeManual();
    stopPermissionPoll();
}

void KeyMappingEditor::windowDeactivated() {
    // The sheet takes the window's activation while it is open; that is no reason to stop.
    if (!manualPanel_) stopRecording();
}
