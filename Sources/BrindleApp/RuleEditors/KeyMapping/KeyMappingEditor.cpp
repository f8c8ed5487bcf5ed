/*
 * Runs the settings page that edits key mappings: a four-column table of rules (original shortcut,
 * mapped shortcut, note, enabled), a global switch and a permission status line. Each time the
 * page is shown, the rules are read again from the rule store and a permission poll starts. Every
 * change to a rule goes through commit, which rejects conflicts, then save, which stores the whole
 * list, checks the settings file and tells the tool and the application. Shortcuts come either
 * from live recording or from a sheet. Live recording attaches WindowKeyEvents to the host window
 * and feeds ShortcutRecorder, whose result lands in finish. The sheet is opened by showManual and
 * torn down by closeManual, and only one can be open at a time.
 */
#include "BrindleApp/RuleEditors/KeyMapping/KeyMappingEditor.h"

#include "BrindleApp/RuleEditors/KeyMapping/WindowKeyEvents.h"
#include "BrindleApp/RuleEditors/RuleEditorSheet.h"
#include "BrindleApp/RuleEditors/RuleTableColumns.h"
#include "BrindleApp/RuleEditors/SystemActionPicker.h"
#include "BrindleApp/RuleEditors/UnreadableRulesNotice.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleApp/Settings/SettingsLook.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/ManualTriggerChoice.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/SingleClickTextField.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Used for the duplicate-id notice, and for the permission label when rights are missing.
constexpr QColor orange{0xFF, 0x95, 0x00};

// The add and remove buttons' signs, drawn so they show on every desktop.
QIcon signIcon(bool plus) {
    // A 32×32 pixmap at device pixel ratio 2 is 16×16 logical units, so the strokes below are
    // drawn in that 16-unit square around its centre at 8.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::Settings::label(), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The horizontal stroke alone is the minus sign; the plus sign adds the vertical one through
    // the same centre.
    p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
    if (plus) p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
    return QIcon(pixmap);
}

// The two monospaced families go ahead of the theme font's own families, so the theme's families
// stay as the fallback when neither is installed.
QFont monospaced(qreal size, QFont::Weight weight) {
    QFont font = Theme::font(size, weight);
    font.setFamilies(QStringList{QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("DejaVu Sans Mono")} +
                     font.families());
    return font;
}

// Gives each header a language-independent identifier, stored under Qt::UserRole next to its
// translated label. A value outside the enum gets an empty string.
QString columnIdentifier(KeyMappingEditor::Column column) {
    using Column = KeyMappingEditor::Column;
    switch (column) {
    case Column::source:
        return QStringLiteral("source");
    case Column::target:
        return QStringLiteral("target");
    case Column::note:
        return QStringLiteral("note");
    case Column::enabled:
        return QStringLiteral("enabled");
    }
    return {};
}

} // namespace

// The recorder reports through one callback. A result is written into the cell being recorded,
// while nullopt ends the recording with no change.
KeyMappingEditor::KeyMappingEditor(SettingsStore &defaults, AppText text, Scheduler &scheduler, KeyMappingTool tool,
                                   std::function<void(bool)> onEnabledChanged, std::function<void()> onGestureSaved,
                                   std::function<void()> onPermissionRefresh, QObject *parent)
    : QObject(parent), defaults_(defaults), text_(text), scheduler_(scheduler), tool_(std::move(tool)),
      onEnabledChanged_(std::move(onEnabledChanged)), onGestureSaved_(std::move(onGestureSaved)),
      onPermissionRefresh_(std::move(onPermissionRefresh)) {
    recorder_ = std::make_unique<ShortcutRecorder>(scheduler_, [this](std::optional<ShortcutRecorder::Recorded> r) {
        if (r)
            finish(*r);
        else
            stopRecording();
    });
    // Window key events go to record(); its bool says whether the event was taken, so untaken keys
    // reach the window as usual.
    keys_ = std::make_unique<WindowKeyEvents>([this](const TapKeyEvent &event) { return record(event); });
}

// The key hook is detached first because its callback captures this. An open manual sheet is
// deleted with the editor.
KeyMappingEditor::~KeyMappingEditor() {
    keys_->detach();
    if (manualPanel_) delete manualPanel_.data();
    // The page belongs to whichever window embeds it; one never embedded is ours.
    if (view_ && !view_->parentWidget()) delete view_.data();
}

// Picks the English or the Chinese text by the current language. Both are taken as UTF-8 literals.
QString KeyMappingEditor::tr2(const char *chinese, const char *english) const {
    return text_.isEnglish() ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

// Null while the page is unbuilt or not yet embedded. Alerts, recording and sheets all need this
// window, so they do nothing without it.
QWidget *KeyMappingEditor::hostWindow() const {
    if (!view_ || !view_->parentWidget()) return nullptr;
    return view_->window();
}

// The page.

QWidget *KeyMappingEditor::embeddedContentView() {
    // Built on first use only. Because view_ is a QPointer, a page deleted by its window is built
    // again on the next call.
    if (!view_) makeContentView();
    return view_;
}

// Builds the page top to bottom: switch, intro, duplicate notice, table, add/remove buttons,
// permission line. The widget fields are assigned here, and refreshPermissionStatus needs them
// once view_ is set.
void KeyMappingEditor::makeContentView() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("keyMappingPage"));
    page->setPalette(Theme::Settings::palette());
    page->resize(800, 480);
    view_ = page;

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(0);

    enabledButton_ = new QCheckBox(tr2("启用全局按键映射", "Enable Global Key Mappings"));
    enabledButton_->setObjectName(QStringLiteral("keyMappingEnabledButton"));
    enabledButton_->setFont(Theme::font(14, QFont::Medium));
    // Connected to clicked, not toggled, so the setChecked in refreshPermissionStatus does not
    // trigger toggleEnabled again.
    connect(enabledButton_, &QCheckBox::clicked, this, &KeyMappingEditor::toggleEnabled);
    column->addWidget(enabledButton_, 0, Qt::AlignLeft);
    column->addSpacing(10);

    QLabel *intro = SettingsLook::makeLabel(
        tr2("点击快捷键录制；支持组合键和修饰键单击/双击，可配置多条映射。",
            "Click a shortcut to record. Add multiple mappings using key combinations or modifier taps."),
        13, QFont::Normal, Theme::Settings::secondaryLabel());
    intro->setWordWrap(true);
    column->addWidget(intro);
    // Stays hidden until didBecomeVisible finds rules that had to be given new ids.
    duplicateNotice_ = SettingsLook::makeLabel(QString(), 12, QFont::Normal, orange);
    duplicateNotice_->setObjectName(QStringLiteral("keyMappingDuplicateNotice"));
    duplicateNotice_->setWordWrap(true);
    duplicateNotice_->hide();
    column->addWidget(duplicateNotice_);
    column->addSpacing(12);

    // The four columns follow the Column enum order. The loop below casts each index to Column, so
    // header labels and enum must stay in the same order.
    table_ = new QTableWidget(0, 4);
    table_->setObjectName(QStringLiteral("keyMappingTable"));
    table_->setHorizontalHeaderLabels({tr2("原始快捷键", "Original Shortcut"), tr2("映射快捷键", "Mapped Shortcut"),
                                       tr2("说明", "Description"), tr2("启用", "Enabled")});
    for (int i = 0; i < 4; ++i)
        table_->horizontalHeaderItem(i)->setData(Qt::UserRole, columnIdentifier(Column(i)));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(34);
    RuleTableColumns::configure(*table_, int(Column::note));
    // Installed once over the table; reloadTable updates it after every rebuild.
    unreadableNotice_ = UnreadableRulesNotice::install(*table_);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setFont(Theme::font(12));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every cell is a widget, so no editing goes through the item model.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setShowGrid(false);
    table_->setFocusPolicy(Qt::ClickFocus);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setMinimumHeight(200);
    column->addWidget(table_, 1);
    column->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto *add = new HelpButton;
    add->setObjectName(QStringLiteral("addRuleButton"));
    add->setIcon(signIcon(true));
    add->setToolTip(tr2("添加映射", "Add Mapping"));
    add->setAccessibleName(add->toolTip());
    connect(add, &QPushButton::clicked, this, &KeyMappingEditor::addRule);
    auto *remove = new HelpButton;
    remove->setObjectName(QStringLiteral("removeRuleButton"));
    remove->setIcon(signIcon(false));
    remove->setToolTip(tr2("移除所选映射", "Remove Selected Mapping"));
    remove->setAccessibleName(remove->toolTip());
    connect(remove, &QPushButton::clicked, this, &KeyMappingEditor::removeRule);
    for (HelpButton *button : {add, remove}) {
        button->setFixedSize(32, 24);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(14);

    auto *permissions = new QHBoxLayout;
    permissions->setSpacing(12);
    permissionLabel_ = SettingsLook::makeLabel(QString(), 12, QFont::Normal, Theme::Settings::secondaryLabel());
    permissionLabel_->setObjectName(QStringLiteral("keyMappingPermissionLabel"));
    permissions->addWidget(permissionLabel_, 1, Qt::AlignVCenter);
    auto *open = new HelpButton;
    open->setObjectName(QStringLiteral("openPermissionsButton"));
    open->setText(tr2("授权方法", "How to Allow"));
    open->setFont(Theme::font(13));
    // The help button only acts when the tool supplies a permission-help callback.
    connect(open, &QPushButton::clicked, this, [this] {
        if (tool_.showPermissionHelp) tool_.showPermissionHelp();
    });
    permissions->addWidget(open, 0, Qt::AlignVCenter);
    column->addLayout(permissions);
}

// Builds the page if needed and throws away the working copy in favour of the stored rules, so
// edits refused earlier never survive a new showing.
void KeyMappingEditor::didBecomeVisible() {
    embeddedContentView();
    // The store's load writes into this count how many rules were re-read with fresh ids from
    // QUuid::createUuid.
    qsizetype reidentified = 0;
    rules_ = KeyMappingRuleStore::load(defaults_, &QUuid::createUuid, &reidentified);
    // A stored list that repeated an id was read with new ids; the next save keeps them.
    duplicateNotice_->setText(
        text_.isEnglish()
            ? QStringLiteral("%1 mapping(s) repeated an earlier mapping's id and were given new ids.").arg(reidentified)
            : QStringLiteral("有 %1 条映射与前面的映射 id 重复，已为其换用新 id。").arg(reidentified));
    // For example, if two stored rules share one id, the later one gets a new id, the count is 1
    // and the notice shows; with 0 it stays hidden.
    duplicateNotice_->setVisible(reidentified > 0);
    reloadTable();
    refreshPermissionStatus();
    // Assigning a new timer replaces any timer left from an earlier showing, so shows that repeat
    // do not pile up polls.
    permissionTimer_ = scheduler_.makeTimer([this] { refreshPermissionStatus(); });
    permissionTimer_->start(permissionPollSeconds, true);
}

// Dropping the timer ends the poll. isPermissionPolling is true only while a timer exists and
// reports itself active.
void KeyMappingEditor::stopPermissionPoll() { permissionTimer_.reset(); }

bool KeyMappingEditor::isPermissionPolling() const { return permissionTimer_ && permissionTimer_->isActive(); }

// The table.

QString KeyMappingEditor::display(const std::optional<KeyMappingTrigger> &trigger) const {
    // A trigger that is not a shortcut is treated as a modifier tap. Its key codes go into a set,
    // so a repeated code is shown once and their order is lost.
    if (!trigger) return tr2("未设置", "Not Set");
    if (const KeyMappingShortcut *chord = trigger->asShortcut())
        return KeyboardShortcut::displayString(chord->keyCode, chord->flags);
    const KeyMappingTrigger::ModifierTap &tap = *trigger->asModifierTap();
    QSet<quint16> keys;
    for (const std::uint16_t key : tap.keyCodes)
        keys.insert(key);
    return text_.modifierTapGestureDisplay(keys, tap.tapCount);
}

// If the key code and flags match a system action, the action's localized name is shown instead of
// the key combination.
QString KeyMappingEditor::display(const std::optional<KeyMappingShortcut> &target) const {
    if (!target) return tr2("未设置", "Not Set");
    if (const auto action = SystemGestureAction::action(target->keyCode, target->flags))
        return action->localizedName(text_.language);
    return KeyboardShortcut::displayString(target->keyCode, target->flags);
}

// The tag packs row and side as row*2 + side, with 0 for the source and 1 for the target. Row 3's
// target gets 7, which startRecording and showManual split back into 7/2 = 3 and 7%2 = 1. The tag
// is captured by value, so cells must be rebuilt whenever rows shift.
QWidget *KeyMappingEditor::makeShortcutCell(int row, bool source) {
    const KeyMappingRule &rule = rules_[row];
    const int tag = row * 2 + (source ? 0 : 1);
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(8);

    auto *recordButton = new HelpButton;
    recordButton->setObjectName(QStringLiteral("recordButton"));
    recordButton->setProperty("tag", tag);
    recordButton->setFont(monospaced(13, QFont::Medium));
    // Only the cell that is recording shows the prompt. Starting and stopping both rebuild the
    // table so the prompt comes and goes.
    if (recording_ == Recording{row, source}) {
        recordButton->setText(tr2("按下快捷键…", "Press a shortcut…"));
        recordButton->setToolTip(recordButton->text());
    } else {
        recordButton->setText(source ? display(rule.trigger) : display(rule.target));
        recordButton->setToolTip(source ? tr2("录制原始快捷键，Esc 取消", "Record original shortcut; Esc to cancel")
                                        : tr2("录制映射快捷键，Esc 取消", "Record mapped shortcut; Esc to cancel"));
    }
    recordButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    recordButton->setMinimumWidth(40);
    connect(recordButton, &QPushButton::clicked, this, [this, tag] { startRecording(tag); });
    layout->addWidget(recordButton, 1);

    auto *manualButton = new HelpButton;
    manualButton->setObjectName(QStringLiteral("manualButton"));
    manualButton->setProperty("tag", tag);
    manualButton->setIcon(QIcon(Symbols::pixmap(Symbol::keyboard, Theme::Settings::label(), 16)));
    manualButton->setToolTip(tr2("手动设置快捷键", "Set Shortcut Manually"));
    manualButton->setAccessibleName(manualButton->toolTip());
    manualButton->setFixedWidth(30);
    connect(manualButton, &QPushButton::clicked, this, [this, tag] { showManual(tag); });
    layout->addWidget(manualButton);
    return cell;
}

// Rebuilds every cell widget from rules_. Each lambda captures its row index, so after any change
// to rules_ this must run again before the old cells can be trusted to point at the right rule.
void KeyMappingEditor::reloadTable() {
    if (!table_) return;
    // The cells go with deleteLater, so a button whose click led here finishes its signal first.
    table_->setRowCount(0);
    table_->setRowCount(int(rules_.size()));
    for (int row = 0; row < rules_.size(); ++row) {
        table_->setCellWidget(row, int(Column::source), makeShortcutCell(row, true));
        table_->setCellWidget(row, int(Column::target), makeShortcutCell(row, false));

        auto *note = new SingleClickTextField;
        note->setObjectName(QStringLiteral("noteField"));
        note->setProperty("tag", row);
        note->setText(rules_[row].note);
        note->setFrame(false);
        note->setFont(Theme::font(13));
        note->setStyleSheet(QStringLiteral("background: transparent;"));
        // editingFinished fires on Return and on loss of focus; noteEdited ignores text that did
        // not change.
        connect(note, &QLineEdit::editingFinished, this, [this, note, row] { noteEdited(row, note->text()); });
        table_->setCellWidget(row, int(Column::note), note);

        auto *enabledCell = new QWidget;
        auto *centre = new QHBoxLayout(enabledCell);
        centre->setContentsMargins(0, 0, 0, 0);
        auto *enabled = new QCheckBox;
        enabled->setObjectName(QStringLiteral("ruleEnabledButton"));
        enabled->setProperty("tag", row);
        enabled->setChecked(rules_[row].isEnabled);
        enabled->setToolTip(tr2("启用", "Enabled"));
        enabled->setAccessibleName(enabled->toolTip());
        connect(enabled, &QCheckBox::clicked, this, [this, row](bool on) { toggleRule(row, on); });
        centre->addWidget(enabled, 0, Qt::AlignCenter);
        table_->setCellWidget(row, int(Column::enabled), enabledCell);
    }
    // Column widths are fitted only after every cell widget is in place.
    RuleTableColumns::fit(*table_);
    // The notice is given whether the list is empty and whether the store holds rules it could not
    // read, along with the store key.
    if (unreadableNotice_)
        UnreadableRulesNotice::update(*unreadableNotice_, rules_.isEmpty(),
                                      KeyMappingRuleStore::hasUnreadableRules(defaults_), defaults_,
                                      QString::fromLatin1(KeyMappingRuleStore::rulesKey), text_);
}

// Editing.

bool KeyMappingEditor::save() {
    // The whole list is stored, then the settings file is checked. A reported problem means the
    // list was not kept, so rules_ is re-read to match the store and the callbacks are skipped.
    KeyMappingRuleStore::save(rules_, defaults_);
    if (SettingsFileAlerts::checkAfterChange(defaults_, text_, view_)) {
        // Not stored: what the callers draw next is what is.
        rules_ = KeyMappingRuleStore::load(defaults_);
        return false;
    }
    // On success the tool takes up the new rules first, then the application's saved and
    // permission callbacks run, in that order.
    if (tool_.reloadRules) tool_.reloadRules();
    if (onGestureSaved_) onGestureSaved_();
    if (onPermissionRefresh_) onPermissionRefresh_();
    return true;
}

// A new rule has a fresh id, no trigger, no target, an empty note and starts enabled. Recording
// stops first because the rows are rebuilt.
void KeyMappingEditor::addRule() {
    stopRecording();
    rules_.append(KeyMappingRule{QUuid::createUuid(), std::nullopt, std::nullopt, QString(), true});
    save();
    reloadTable();
    if (!table_) return;
    // After a refused save, rules_ holds the stored list again, so this selects that list's last
    // row.
    const int last = int(rules_.size()) - 1;
    table_->selectRow(last);
    table_->scrollTo(table_->model()->index(last, 0));
}

// Selection is single-row, so only the first selected row is removed. Recording stops before the
// removal so recording_ cannot point at a shifted row.
void KeyMappingEditor::removeRule() {
    if (!table_) return;
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty() || !isValidRow(selected.first().row())) return;
    stopRecording();
    rules_.removeAt(selected.first().row());
    save();
    reloadTable();
}

// After a successful save the field already shows the new text, so no rebuild is needed. After a
// refused one, rules_ was re-read and the table is redrawn to show the stored note.
void KeyMappingEditor::noteEdited(int row, const QString &note) {
    if (!isValidRow(row) || rules_[row].note == note) return;
    rules_[row].note = note;
    if (!save()) reloadTable();
}

// Goes through commit, so enabling a rule that clashes with another enabled rule is refused and
// the alert is shown.
void KeyMappingEditor::toggleRule(int row, bool on) {
    if (!isValidRow(row)) return;
    KeyMappingRule changed = rules_[row];
    changed.isEnabled = on;
    commit(changed, row);
    // A refused change shows the stored state again.
    reloadTable();
}

// The switch is stored through the application's callback, not here, and this method only checks
// the settings file afterwards.
void KeyMappingEditor::toggleEnabled() {
    if (onEnabledChanged_) onEnabledChanged_(enabledButton_->isChecked());
    SettingsFileAlerts::checkAfterChange(defaults_, text_, view_);
    // Shows the stored switch, whether or not it could be stored.
    refreshPermissionStatus();
}

// The candidate is checked against a copy of the list without its own row, so a rule never
// conflicts with its own earlier version. A conflict leaves rules_ untouched. The return is false
// only for a bad row or a conflict; a refused save still returns true.
bool KeyMappingEditor::commit(const KeyMappingRule &rule, int row) {
    if (!isValidRow(row)) return false;
    QList<KeyMappingRule> others = rules_;
    others.removeAt(row);
    if (const std::optional<KeyMappingRule> conflicting = KeyMappingRule::conflictingRule(rule, others)) {
        showConflict(*conflicting);
        return false;
    }
    rules_[row] = rule;
    save();
    reloadTable();
    return true;
}

// Without a host window the conflict is refused silently. The alert is window-modal, opened
// without blocking, and deletes itself when closed. An empty note falls back to the words
// "Original Shortcut" as the clashing rule's name.
void KeyMappingEditor::showConflict(const KeyMappingRule &conflicting) {
    QWidget *window = hostWindow();
    if (!window) return;
    const QString name = conflicting.note.isEmpty() ? tr2("原始快捷键", "Original Shortcut") : conflicting.note;
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(),
                                  tr2("原始快捷键已被使用", "Original Shortcut Already Used"), QMessageBox::Ok, window);
    alert->setObjectName(QStringLiteral("conflictAlert"));
    alert->setInformativeText(
        display(conflicting.trigger) + QStringLiteral(" — ") + name + QLatin1Char('\n') +
        tr2("请更换原始快捷键，或先停用已有映射。同一修饰键的单击与双击也不能同时启用。",
            "Choose another original shortcut or disable the existing mapping. Single and double taps of the same "
            "modifier also conflict."));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

// Permissions.

void KeyMappingEditor::refreshPermissionStatus() {
    // The application's permission callback runs even when the page has never been built.
    if (onPermissionRefresh_) onPermissionRefresh_();
    if (!view_) return;
    // The checkbox is set from the stored boolean, so it shows what was actually kept.
    enabledButton_->setChecked(defaults_.boolValue(QStringLiteral("doubleCommandTapEnabled")));
    // Without a permissions callback a default-constructed state is shown.
    const InputPermissionState state = tool_.permissions ? tool_.permissions() : InputPermissionState{};
    permissionLabel_->setText(text_.readInputStatus(state.canReadDevices) + QStringLiteral("   ·   ") +
                              text_.emitInputStatus(state.canCreateDevice));
    QPalette palette = permissionLabel_->palette();
    palette.setColor(QPalette::WindowText, state.granted() ? Theme::Settings::secondaryLabel() : orange);
    permissionLabel_->setPalette(palette);
}

// Recording.

void KeyMappingEditor::startRecording(int tag) {
    // C++ division truncates toward zero, so tag -1 would give row 0; the explicit tag < 0 test is
    // what rejects it.
    const int row = tag / 2;
    if (tag < 0 || !isValidRow(row)) return;
    const Recording wanted{row, tag % 2 == 0};
    // Clicking the button that is already recording cancels the recording.
    if (recording_ == wanted) {
        stopRecording();
        return;
    }
    // Any other recording ends first, so at most one cell records at a time. The tool's recording
    // flag set here is cleared again in stopRecording.
    stopRecording();
    recording_ = wanted;
    if (tool_.setRecording) tool_.setRecording(true);
    recorder_->start(wanted.source ? ShortcutRecorder::Side::trigger : ShortcutRecorder::Side::target);
    reloadTable();
    // Keys are hooked only when the page sits in a window; otherwise the prompt shows but no keys
    // arrive.
    if (QWidget *window = hostWindow()) keys_->attach(window->windowHandle());
}

// May be called when nothing records: the hook and recorder are always stopped. The tool is told
// and the table rebuilt only when a recording was actually on.
void KeyMappingEditor::stopRecording() {
    keys_->detach();
    recorder_->stop();
    if (!recording_) return;
    recording_.reset();
    if (tool_.setRecording) tool_.setRecording(false);
    reloadTable();
}

// Returning false leaves the event to the window.
bool KeyMappingEditor::record(const TapKeyEvent &event) {
    // Keys count only while the settings window is the one the user types into.
    QWidget *window = hostWindow();
    if (!recording_ || !window || !window->isActiveWindow()) return false;
    return recorder_->handle(event);
}

// The recorded side replaces only that side of a copy of the rule. Recording stops before commit,
// so commit's rebuild shows the new value rather than the prompt.
void KeyMappingEditor::finish(const ShortcutRecorder::Recorded &recorded) {
    if (!recording_ || !isValidRow(recording_->row)) {
        stopRecording();
        return;
    }
    const int row = recording_->row;
    KeyMappingRule changed = rules_[row];
    if (recording_->source)
        changed.trigger = recorded.trigger;
    else
        changed.target = recorded.target;
    stopRecording();
    commit(changed, row);
}

// The sheets.

void KeyMappingEditor::showManual(int tag) {
    // One sheet at a time, and only inside a window. manualRow_ and manualSource_ remember the
    // cell for the sheet's save. The tool's recording flag stays set until closeManual.
    const int row = tag / 2;
    if (!hostWindow() || manualPanel_ || tag < 0 || !isValidRow(row)) return;
    stopRecording();
    manualRow_ = row;
    manualSource_ = tag % 2 == 0;
    if (tool_.setRecording) tool_.setRecording(true);
    if (manualSource_)
        openManualTriggerSheet(rules_[row]);
    else
        openTargetSheet(rules_[row]);
}

// The content is a fixed 500×280. place takes y from the bottom edge; for example, the type menu
// at y 222, height 28 gets top 280 - 222 - 28 = 30.
void KeyMappingEditor::openManualTriggerSheet(const KeyMappingRule &rule) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("manualTriggerContent"));
    content->resize(500, 280);
    // The frames are given from the sheet's bottom edge.
    const auto place = [](QWidget *control, int x, int y, int w, int h) { control->setGeometry(x, 280 - y - h, w, h); };

    manualType_ = new HelpPopUpButton(content);
    manualType_->setObjectName(QStringLiteral("manualType"));
    manualType_->addItems({tr2("组合快捷键", "Key Combination"), tr2("修饰键单击", "Single Modifier Tap"),
                           tr2("修饰键双击", "Double Modifier Tap")});
    manualType_->setToolTip(tr2("选择快捷键类型", "Choose shortcut type"));
    place(manualType_, 20, 222, 220, 28);

    // The key menu and the modifier-key menu share one frame; changeManualType shows only the one
    // that matches the chosen type.
    manualKey_ = new HelpPopUpButton(content);
    manualKey_->setObjectName(QStringLiteral("manualKey"));
    // Each item carries its key code as item data.
    for (const std::uint16_t code : ManualTriggerChoice::keyboardCodes())
        manualKey_->addItem(KeyboardShortcut::displayString(code, 0), int(code));
    manualKey_->setToolTip(tr2("选择快捷键按键", "Choose shortcut key"));
    place(manualKey_, 20, 178, 220, 28);

    manualModifierKey_ = new HelpPopUpButton(content);
    manualModifierKey_->setObjectName(QStringLiteral("manualModifierKey"));
    for (const std::uint16_t key : ManualTriggerChoice::gestureKeys())
        manualModifierKey_->addItem(text_.modifierTapGestureDisplay({key}, 1), int(key));
    manualModifierKey_->setToolTip(tr2("选择触发手势的修饰键", "Choose modifier key for the trigger gesture"));
    place(manualModifierKey_, 20, 178, 220, 28);

    // Four modifier boxes in a 2×2 grid: i%2 picks x 20 or 260, and i/2 picks bottom 128 or 94.
    // For i = 3 that is x 260 and top 280 - 94 - 24 = 162.
    static constexpr std::uint64_t flags[] = {KeyboardShortcut::controlFlag, KeyboardShortcut::optionFlag,
                                              KeyboardShortcut::shiftFlag, KeyboardShortcut::commandFlag};
    modifierButtons_.clear();
    for (int i = 0; i < 4; ++i) {
        auto *box = new QCheckBox(KeyboardShortcut::modifierName(flags[i]), content);
        box->setObjectName(QStringLiteral("manualModifier%1").arg(i));
        place(box, (i % 2) * 240 + 20, 128 - (i / 2) * 34, 220, 24);
        modifierButtons_ << box;
    }

    auto *cancel = new HelpButton(content);
    cancel->setObjectName(QStringLiteral("manualCancel"));
    cancel->setText(tr2("取消", "Cancel"));
    place(cancel, 290, 16, 88, 28);
    connect(cancel, &QPushButton::clicked, this, &KeyMappingEditor::closeManual);
    auto *saveButton = new HelpButton(content);
    saveButton->setObjectName(QStringLiteral("manualSave"));
    saveButton->setText(tr2("保存", "Save"));
    saveButton->setDefault(true);
    place(saveButton, 388, 16, 88, 28);
    connect(saveButton, &QPushButton::clicked, this, &KeyMappingEditor::saveManual);
    // Applied after every control exists so each one gets the same font.
    for (QWidget *control : content->findChildren<QWidget *>())
        control->setFont(Theme::font(13));

    // The initial selections are set before the signals are connected, so they do not trigger
    // changeManualType. That method needs manualPanel_, so it is called once at the end, after the
    // sheet is open.
    const ManualTriggerChoice choice = ManualTriggerChoice::from(rule.trigger);
    manualType_->setCurrentIndex(choice.type);
    manualKey_->setCurrentIndex(choice.keyIndex);
    manualModifierKey_->setCurrentIndex(choice.gestureKeyIndex);
    for (int i = 0; i < 4; ++i)
        modifierButtons_[i]->setChecked(choice.modifiers[size_t(i)]);
    connect(manualType_, &QComboBox::currentIndexChanged, this, &KeyMappingEditor::changeManualType);
    connect(manualKey_, &QComboBox::currentIndexChanged, this, &KeyMappingEditor::changeManualType);

    // The sheet's callbacks hold a QPointer, so they do nothing once the editor is gone.
    const QPointer<KeyMappingEditor> self(this);
    // Escape and the window manager's close are Cancel.
    manualPanel_ = RuleEditorSheet::open(view_, content, tr2("原始快捷键", "Original Shortcut"), [self] {
        if (self) self->closeManual();
    });
    manualPanel_->setObjectName(QStringLiteral("manualTriggerSheet"));
    changeManualType();
}

// The picker starts from the current target, or from key code 0 with no flags when the rule has
// none. A choice is dropped if its row no longer exists; otherwise the sheet closes before commit,
// so a conflict alert appears over the window and not the sheet.
void KeyMappingEditor::openTargetSheet(const KeyMappingRule &rule) {
    const QPointer<KeyMappingEditor> self(this);
    auto *picker = new SystemActionPicker(
        rule.target.value_or(KeyMappingShortcut{0, 0}), text_.language,
        [self](KeyMappingShortcut choice) {
            if (!self) return;
            if (!self->isValidRow(self->manualRow_)) {
                self->closeManual();
                return;
            }
            KeyMappingRule changed = self->rules_[self->manualRow_];
            changed.target = choice;
            const int row = self->manualRow_;
            self->closeManual();
            self->commit(changed, row);
        },
        [self] {
            if (self) self->closeManual();
        });
    picker->resize(SystemActionPicker::pickerWidth, SystemActionPicker::pickerHeight);
    manualPanel_ = RuleEditorSheet::open(view_, picker, tr2("映射快捷键", "Mapped Shortcut"), [self] {
        if (self) self->closeManual();
    });
    manualPanel_->setObjectName(QStringLiteral("targetSheet"));
}

// Type 0 (key combination) shows the key menu; types 1 and 2 (single or double modifier tap) show
// the modifier-key menu. The modifier boxes follow choice.showsModifiers.
void KeyMappingEditor::changeManualType() {
    if (!manualPanel_ || !manualType_) return;
    ManualTriggerChoice choice;
    choice.type = manualType_->currentIndex();
    choice.keyIndex = manualKey_->currentIndex();
    manualKey_->setVisible(choice.type == 0);
    manualModifierKey_->setVisible(choice.type >= 1);
    for (QCheckBox *box : std::as_const(modifierButtons_))
        box->setVisible(choice.showsModifiers());
}

// The choice is rebuilt from the controls' current state, and ManualTriggerChoice turns it into a
// trigger. The row is read before closeManual, and commit runs after it, so any conflict alert
// appears once the sheet is gone.
void KeyMappingEditor::saveManual() {
    if (!manualPanel_) return;
    if (!isValidRow(manualRow_)) {
        closeManual();
        return;
    }
    ManualTriggerChoice choice;
    choice.type = manualType_->currentIndex();
    choice.keyIndex = manualKey_->currentIndex();
    choice.gestureKeyIndex = manualModifierKey_->currentIndex();
    for (int i = 0; i < 4; ++i)
        choice.modifiers[size_t(i)] = modifierButtons_[i]->isChecked();
    KeyMappingRule changed = rules_[manualRow_];
    changed.trigger = choice.trigger();
    const int row = manualRow_;
    closeManual();
    commit(changed, row);
}

// The fields are cleared before the sheet is finished, so if finishing leads back here through the
// sheet's close callback, that call returns at the first check.
void KeyMappingEditor::closeManual() {
    if (!manualPanel_) return;
    RuleEditorSheet *sheet = manualPanel_;
    manualPanel_ = nullptr;
    manualType_ = manualKey_ = manualModifierKey_ = nullptr;
    modifierButtons_.clear();
    sheet->finish();
    if (tool_.setRecording) tool_.setRecording(false);
}

// The settings window.

void KeyMappingEditor::pageShown() { didBecomeVisible(); }

// Leaving the page ends recording, closes any sheet and stops polling. The working copy stays
// until the next showing reloads it.
void KeyMappingEditor::pageLeft() {
    stopRecording();
    closeManual();
    stopPermissionPoll();
}

// Outside that case, losing activation ends a live recording. record already ignores keys from an
// inactive window; this also clears the prompt and the tool's recording flag.
void KeyMappingEditor::windowDeactivated() {
    // The sheet takes the window's activation while it is open; that is no reason to stop.
    if (!manualPanel_) stopRecording();
}
