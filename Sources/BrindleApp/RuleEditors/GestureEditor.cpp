/*
 * Builds and drives the settings page for right-click gesture rules. The page holds a table whose
 * rows mirror rules_, a sheet for globally excluded applications, a popover that inserts a running
 * application's id into a rule's filter, and a picker for system actions. Edits change rules_ or
 * freshly loaded preferences. saveRules or saveGlobalSettings then write them to defaults_, check
 * the settings file, and notify the tool through takeUp and onRulesChanged_. Shortcut recording
 * installs this object as an application-wide event filter until stopRecording removes it, and
 * most entry points call stopRecording first so only one mode is live. Cell widgets carry their
 * row index in a property and are rebuilt rather than updated.
 */
#include "BrindleApp/RuleEditors/GestureEditor.h"

#include "BrindleApp/RuleEditors/QtKeyCodes.h"
#include "BrindleApp/RuleEditors/RuleEditorSheet.h"
#include "BrindleApp/RuleEditors/RuleTableColumns.h"
#include "BrindleApp/RuleEditors/SystemActionPicker.h"
#include "BrindleApp/RuleEditors/UnreadableRulesNotice.h"
#include "BrindleApp/Settings/SettingsFileAlerts.h"
#include "BrindleApp/Settings/SettingsLook.h"
#include "BrindleCore/InputTools/InstalledApplication.h"
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/SingleClickTextField.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Column = GestureEditor::Column;

// Must match the number of Column values and of header titles in configureTable.
constexpr int columnCount = 6;
// Property on cell widgets holding their rule's row; handlers read it when they fire, and
// eventFilter uses it to recognise a text cell.
const char *const rowProperty = "row";

// Column values are the table's column indices.
int columnIndex(Column column) { return int(column); }

QColor orange() { return QColor(0xE6, 0x7E, 0x00); }

// The arrows and the lightning bolt are shown as emoji: the text fonts also draw them, in black
// and white, so the emoji font is asked first.
QFont emojiFirstFont(qreal size) {
    // The emoji family is put before the theme's families, so glyphs it lacks still come from the
    // text fonts.
    QFont font = Theme::font(size);
    font.setFamilies(QStringList{QStringLiteral("Noto Color Emoji")} + font.families());
    return font;
}

QPen symbolPen(const QColor &color) {
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The editor's small button symbols, in an 18-unit box.
QIcon editorSymbol(const QString &name) {
    // "keyboard" uses the shared symbol set; every other name is drawn below, and an unknown name
    // yields an empty transparent icon.
    if (name == u"keyboard") return QIcon(Symbols::pixmap(Symbol::keyboard, Theme::Settings::label(), 16));
    QPixmap pixmap(32, 32);
    // 32×32 pixels at ratio 2 give a 16×16 logical icon, and the 16/18 scale maps the 18-unit
    // drawing box onto it.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(16 / 18.0, 16 / 18.0);
    p.setPen(symbolPen(Theme::Settings::label()));
    if (name == u"plus") {
        p.drawLine(QPointF(9, 3.5), QPointF(9, 14.5));
        p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
    } else if (name == u"minus") {
        p.drawLine(QPointF(3.5, 9), QPointF(14.5, 9));
    } else if (name == u"macwindow.on.rectangle") {
        p.drawRoundedRect(QRectF(5, 2.5, 11, 9), 1.5, 1.5);
        p.drawLine(QPointF(5, 5), QPointF(16, 5));
        p.drawPolyline(
            QPolygonF({QPointF(5, 7.5), QPointF(2, 7.5), QPointF(2, 15.5), QPointF(12, 15.5), QPointF(12, 11.5)}));
    }
    p.end();
    return QIcon(pixmap);
}

// A direction menu drawn slim: two share a narrow column, and the style's wide arrow button would
// leave too little room for "None".
class DirectionMenu final : public HelpPopUpButton {
public:
    using HelpPopUpButton::HelpPopUpButton;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1-pixel outline on whole pixels; the 2.5 vertical inset
        // leaves a margin inside the row.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
        p.setPen(QPen(hasFocus() ? Theme::Settings::accent() : Theme::Settings::separator().darker(115), 1));
        p.setBrush(Theme::Settings::controlBackground());
        p.drawRoundedRect(frame, 4, 4);
        p.setFont(font());
        p.setPen(isEnabled() ? Theme::Settings::label() : Theme::Settings::secondaryLabel());
        // The text keeps 13 pixels clear on the right for the chevron.
        p.drawText(frame.adjusted(5, 0, -13, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText());
        // The chevron's tip sits 7 pixels left of the frame's right edge and 2 below its centre,
        // with arms 3 up on each side.
        const QPointF tip(frame.right() - 7, frame.center().y() + 2);
        QPen chevron(Theme::Settings::secondaryLabel(), 1.4);
        chevron.setCapStyle(Qt::RoundCap);
        p.setPen(chevron);
        p.drawPolyline(QPolygonF({tip + QPointF(-3, -3), tip, tip + QPointF(3, -3)}));
    }
};

HelpButton *symbolButton(const QString &symbol, const QString &label) {
    auto *button = new HelpButton;
    button->setIcon(editorSymbol(symbol));
    button->setIconSize(QSize(16, 16));
    button->setAccessibleName(label);
    // Not auto-default and focused only by Tab, so a click does not pull focus out of a text cell
    // and Enter in a field does not press the button.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The layout is returned through the reference so the caller can fill the box; 3-pixel side
// margins, no vertical margins.
QWidget *cellBox(QBoxLayout *&layout, int spacing) {
    auto *box = new QWidget;
    layout = new QHBoxLayout(box);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(spacing);
    return box;
}

// The table's text cells: no frame, transparent, the caret on one click.
SingleClickTextField *cellField(const QString &value, const QString &identifier, int row) {
    auto *field = new SingleClickTextField;
    field->setObjectName(identifier);
    field->setProperty(rowProperty, row);
    field->setFont(Theme::font(13));
    field->setFrame(false);
    field->setText(value);
    // The caret goes to the start so long text shows its beginning in the narrow cell.
    field->setCursorPosition(0);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // Ignored width lets the field take the column's width whatever its text.
    field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return field;
}

// Two labels over each other: a name and an id, as the lists of applications show them.
QWidget *applicationRow(const QString &name, const QString &id, int idSize, int spacing, QMargins margins) {
    auto *view = new QWidget;
    auto *stack = new QVBoxLayout(view);
    stack->setContentsMargins(margins);
    stack->setSpacing(spacing);
    QLabel *title = SettingsLook::makeLabel(QString(), 13, QFont::Medium, Theme::Settings::label());
    title->setTextFormat(Qt::PlainText);
    // Both lines are elided to 400 pixels, the name at its end and the id in its middle, with the
    // full text in the tooltip.
    title->setText(QFontMetrics(title->font()).elidedText(name, Qt::ElideRight, 400));
    title->setToolTip(name);
    QLabel *detail = SettingsLook::makeLabel(QString(), idSize, QFont::Normal, Theme::Settings::secondaryLabel());
    detail->setTextFormat(Qt::PlainText);
    detail->setText(QFontMetrics(detail->font()).elidedText(id, Qt::ElideMiddle, 400));
    detail->setToolTip(id);
    // The stretches above and below centre the pair vertically in the row.
    stack->addStretch(1);
    stack->addWidget(title);
    stack->addWidget(detail);
    stack->addStretch(1);
    return view;
}

// Keys that only change modifiers; pressed alone while recording they are swallowed without ending
// the recording.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// The default ChooseApplicationFiles: folders that exist become sidebar places and the last of
// them is opened first; done receives an empty list when the dialog is cancelled.
void chooseWithDialog(QWidget *parent, const QString &title, const QStringList &folders,
                      std::function<void(const QStringList &)> done) {
    auto *dialog = new QFileDialog(parent, title);
    // open() with window modality does not block, and the dialog deletes itself once finished.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(QStringLiteral("Desktop entries (*.desktop)"));
    QList<QUrl> places;
    for (const QString &folder : folders)
        if (QFileInfo(folder).isDir()) places << QUrl::fromLocalFile(folder);
    dialog->setSidebarUrls(places);
    if (!places.isEmpty()) dialog->setDirectory(places.constLast().toLocalFile());
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

} // namespace

// An empty chooseFiles falls back to the file dialog above, so chooseFiles_ is always callable.
GestureEditor::GestureEditor(SettingsStore &defaults, AppText text, MouseGestureTool tool,
                             std::function<void()> onRulesChanged, const RunningApplicationSource &runningApplications,
                             QStringList dataFolders, ChooseApplicationFiles chooseFiles, QObject *parent)
    : QObject(parent), defaults_(defaults), text_(text), tool_(std::move(tool)),
      onRulesChanged_(std::move(onRulesChanged)), runningApplications_(runningApplications),
      dataFolders_(std::move(dataFolders)), chooseFiles_(chooseFiles ? std::move(chooseFiles) : chooseWithDialog) {}

GestureEditor::~GestureEditor() {
    // Recording and the popups are ended first, so the application-wide filter and the sheets'
    // callbacks are gone before the page is deleted.
    stopRecording();
    closeAppPicker();
    closeExclusions();
    if (tableView_) tableView_->viewport()->removeEventFilter(this);
    delete embeddedContentView_;
}

QWidget *GestureEditor::exclusionsPanel() const { return exclusionsPanel_; }
QWidget *GestureEditor::systemActionPanel() const { return systemActionPanel_; }
QWidget *GestureEditor::appPicker() const { return appPickerPopover_; }
QTableWidget *GestureEditor::table() const { return tableView_; }

// The settings window's moments.

QWidget *GestureEditor::embeddedContentView() {
    // Built once on first request; later calls return the same page.
    if (!embeddedContentView_) embeddedContentView_ = makeContentView();
    return embeddedContentView_;
}

void GestureEditor::pageShown() {
    // Each showing rereads rules and preferences from the store, so changes made elsewhere appear.
    reloadRules();
    refreshGlobalSettings();
    refreshPermissionStatus();
}

void GestureEditor::pageLeft() {
    // Leaving the page ends every transient mode: recording, the app popover and the exclusions
    // sheet.
    stopRecording();
    closeAppPicker();
    closeExclusions();
}

// Recording stops when the window loses activation, so keys typed in other windows are never taken
// as a shortcut.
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

    enabledButton_ = new QCheckBox(text(u"启用右键快捷操作", u"Enable Right-Click Shortcuts"));
    enabledButton_->setObjectName(QStringLiteral("gesturesEnabledButton"));
    enabledButton_->setFont(Theme::font(14, QFont::Medium));
    // clicked fires only for the user, so refreshGlobalSettings calling setChecked does not save
    // again.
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
    hint_ = SettingsLook::makeLabel(QString(), 13, QFont::Normal, Theme::Settings::secondaryLabel());
    hint_->setObjectName(QStringLiteral("gestureHint"));
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    column->addSpacing(12);
    configureTable();
    column->addWidget(tableView_, 1);

    column->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    HelpButton *add = symbolButton(QStringLiteral("plus"), text(u"添加映射", u"Add Mapping"));
    add->setObjectName(QStringLiteral("addRuleButton"));
    add->setToolTip(add->accessibleName());
    connect(add, &QPushButton::clicked, this, &GestureEditor::addRule);
    HelpButton *remove = symbolButton(QStringLiteral("minus"), text(u"移除所选映射", u"Remove Selected Mapping"));
    remove->setObjectName(QStringLiteral("removeRuleButton"));
    remove->setToolTip(remove->accessibleName());
    connect(remove, &QPushButton::clicked, this, &GestureEditor::removeRule);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    column->addLayout(buttons);

    column->addSpacing(14);
    auto *bottom = new QHBoxLayout;
    permissionLabel_ = SettingsLook::makeLabel(QString(), 12, QFont::Normal, Theme::Settings::secondaryLabel());
    permissionLabel_->setObjectName(QStringLiteral("gesturePermissionLabel"));
    inputRightsButton_ = new HelpButton;
    inputRightsButton_->setObjectName(QStringLiteral("openInputRightsButton"));
    inputRightsButton_->setText(text(u"授权方法", u"How to Allow"));
    inputRightsButton_->setFont(Theme::font(13));
    inputRightsButton_->setAutoDefault(false);
    // The callback is optional; without it the button does nothing.
    connect(inputRightsButton_, &QPushButton::clicked, this, [this] {
        if (tool_.openInputRightsSettings) tool_.openInputRightsSettings();
    });
    bottom->addWidget(permissionLabel_, 1, Qt::AlignVCenter);
    bottom->addWidget(inputRightsButton_, 0, Qt::AlignVCenter);
    column->addLayout(bottom);

    // Called after the checkbox, hint and exclusions button all exist, since it fills all three.
    refreshGlobalSettings();
    return page;
}

void GestureEditor::configureTable() {
    // Rows are added later by reloadTable.
    tableView_ = new QTableWidget(0, columnCount);
    tableView_->setObjectName(QStringLiteral("gestureRuleTable"));
    tableView_->resize(650, 230);
    tableView_->setMinimumHeight(200);
    tableView_->setPalette(Theme::Settings::palette());
    tableView_->setFont(Theme::font(13));
    tableView_->setAlternatingRowColors(true);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Items are never edited; all editing goes through the cell widgets.
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableView_->setShowGrid(false);
    tableView_->setWordWrap(false);
    tableView_->verticalHeader()->hide();
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of 34 pixels.
    tableView_->verticalHeader()->setDefaultSectionSize(34);
    QHeaderView *header = tableView_->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFont(Theme::font(12));
    const std::array<QString, columnCount> titles = {text(u"手势", u"Gesture"),      text(u"过滤", u"Filter"),
                                                     text(u"行为", u"Action"),       text(u"说明", u"Description"),
                                                     QStringLiteral("\u26A1\uFE0F"), text(u"启用", u"Enabled")};
    for (int i = 0; i < columnCount; ++i) {
        auto *item = new QTableWidgetItem(titles[std::size_t(i)]);
        // Only the immediate column's header gets the emoji-first font.
        if (Column(i) == Column::immediate) item->setFont(emojiFirstFont(12));
        tableView_->setHorizontalHeaderItem(i, item);
    }
    // The note column's index is handed to RuleTableColumns::configure.
    RuleTableColumns::configure(*tableView_, columnIndex(Column::note));
    unreadableNotice_ = UnreadableRulesNotice::install(*tableView_);
}

QString GestureEditor::directionGlyph(MouseGestureDirection direction) {
    return MouseGestureDirections::symbol(direction);
}

// Rules and their cells.

void GestureEditor::reloadRules() {
    stopRecording();
    // Any stored rule with an empty gesture is given a single down direction, and the repaired
    // list is saved at once with the tool and listener notified, so the store and the table agree.
    rules_ = MouseGestureRuleDefaults::load(defaults_);
    bool repaired = false;
    for (MouseGestureRule &rule : rules_) {
        if (!rule.gesture.isEmpty()) continue;
        rule.gesture = {MouseGestureDirection::down};
        repaired = true;
    }
    if (repaired) {
        MouseGestureRuleDefaults::save(rules_, defaults_);
        takeUp();
        if (onRulesChanged_) onRulesChanged_();
    }
    reloadTable();
}

void GestureEditor::reloadTable() {
    if (!tableView_) return;
    // The selection is remembered by index and restored when that index still names a rule; after
    // a removal the same index selects the rule that moved up.
    const int selected = tableView_->currentRow();
    // Setting the count to zero first makes every row's widgets be rebuilt from rules_.
    tableView_->setRowCount(0);
    tableView_->setRowCount(int(rules_.size()));
    for (int row = 0; row < rules_.size(); ++row)
        for (int column = 0; column < columnCount; ++column)
            reloadCell(row, Column(column));
    if (isValidRow(selected)) tableView_->selectRow(selected);
    RuleTableColumns::fit(*tableView_);
    // The notice is told whether the list is empty and whether the store holds rules that could
    // not be read.
    if (unreadableNotice_)
        UnreadableRulesNotice::update(*unreadableNotice_, rules_.isEmpty(),
                                      MouseGestureRuleDefaults::hasUnreadableRules(defaults_), defaults_,
                                      QString::fromLatin1(MouseGestureRuleDefaults::rulesKey), text_);
}

void GestureEditor::reloadCell(int row, Column column) {
    // Ignores rows that no longer exist in rules_ or the table.
    if (!tableView_ || !isValidRow(row) || row >= tableView_->rowCount()) return;
    // The cell widget is rebuilt from rules_; setCellWidget deletes the widget it replaces.
    tableView_->setCellWidget(row, columnIndex(column), cell(row, column));
    RuleTableColumns::fit(*tableView_);
}

QString GestureEditor::shortcutDisplayString(std::uint16_t keyCode, std::uint64_t flags) const {
    // A key combination that names a system action shows that action's name instead of the keys.
    if (const auto action = SystemGestureAction::action(keyCode, flags)) return action->localizedName(text_.language);
    return KeyboardShortcut::displayString(keyCode, flags);
}

QString GestureEditor::actionTitle(int row) const {
    if (!isValidRow(row)) return {};
    // The recording row shows the prompt instead of its shortcut.
    if (recordingRow_ == row) return text(u"按下快捷键…", u"Press a shortcut…");
    const MouseGestureRule &rule = rules_[row];
    if (rule.hasValidShortcut()) return shortcutDisplayString(rule.keyCode, rule.modifierFlags);
    return text(u"录制快捷键", u"Record Shortcut");
}

QWidget *GestureEditor::gestureControls(int row) {
    const MouseGestureRule &rule = rules_[row];
    QBoxLayout *layout = nullptr;
    QWidget *box = cellBox(layout, 4);
    QStringList glyphs;
    for (const MouseGestureDirection direction : MouseGestureDirections::allCases)
        glyphs << directionGlyph(direction);
    // Two menus: the first lists only directions, the second has "None" at index 0. Each menu's
    // tag is 2 × row + which, so row 3's second menu has tag 7.
    for (int which = 0; which < 2; ++which) {
        auto *menu = new DirectionMenu;
        menu->setObjectName(which == 0 ? QStringLiteral("firstDirection") : QStringLiteral("secondDirection"));
        menu->setProperty("tag", 2 * row + which);
        menu->setFont(emojiFirstFont(13));
        menu->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        if (which == 1) menu->addItem(text(u"无", u"None"));
        menu->addItems(glyphs);
        if (which == 0) {
            // An empty gesture shows down, the same direction reloadRules repairs it to.
            const MouseGestureDirection first = rule.gesture.isEmpty() ? MouseGestureDirection::down : rule.gesture[0];
            menu->setCurrentText(directionGlyph(first));
            menu->setToolTip(text(u"选择手势的第一个方向", u"Choose the first gesture direction"));
        } else {
            // Without a second direction, index 0 selects "None".
            menu->setCurrentIndex(rule.gesture.size() > 1 ? menu->findText(directionGlyph(rule.gesture[1])) : 0);
            menu->setToolTip(text(u"选择手势的第二个方向", u"Choose the second gesture direction"));
        }
        // activated fires only for a choice the user makes, not for the setCurrent calls above.
        connect(menu, &QComboBox::activated, this, [this, menu] { changeGesture(menu); });
        layout->addWidget(menu, 1);
    }
    return box;
}

QWidget *GestureEditor::cell(int row, Column column) {
    const MouseGestureRule &rule = rules_[row];
    QBoxLayout *layout = nullptr;
    switch (column) {
    case Column::gesture:
        return gestureControls(row);
    case Column::filter: {
        QWidget *box = cellBox(layout, 4);
        SingleClickTextField *field = cellField(rule.appFilter, QStringLiteral("filter"), row);
        field->installEventFilter(this);
        connect(field, &QLineEdit::editingFinished, this, [this, field] { endEditing(field, Column::filter); });
        layout->addWidget(field, 1);
        HelpButton *pick = symbolButton(QStringLiteral("macwindow.on.rectangle"), text(u"选择应用", u"Pick App"));
        pick->setObjectName(QStringLiteral("appPickerButton"));
        pick->setProperty(rowProperty, row);
        pick->setFixedSize(26, 24);
        pick->setToolTip(text(u"选取当前运行的应用，插入其 Bundle ID 到过滤条件",
                              u"Pick a running app to insert its bundle ID into the filter"));
        // The row is read from the property when the button is clicked.
        connect(pick, &QPushButton::clicked, this,
                [this, pick] { showAppPicker(pick->property(rowProperty).toInt(), pick); });
        layout->addWidget(pick);
        return box;
    }
    case Column::action: {
        QWidget *box = cellBox(layout, 4);
        auto *record = new HelpButton;
        record->setObjectName(QStringLiteral("recordShortcutButton"));
        record->setProperty(rowProperty, row);
        // The accessible name and the visible text are the same title.
        record->setAccessibleName(actionTitle(row));
        QFont font = Theme::font(13, QFont::Medium);
        font.setStyleHint(QFont::Monospace);
        record->setFont(font);
        record->setText(actionTitle(row));
        record->setAutoDefault(false);
        record->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        record->setToolTip(recordingRow_ == row ? text(u"按下快捷键…", u"Press a shortcut…")
                                                : text(u"录制快捷键", u"Record Shortcut"));
        connect(record, &QPushButton::clicked, this,
                [this, record] { recordShortcut(record->property(rowProperty).toInt()); });
        layout->addWidget(record, 1);
        HelpButton *manual = symbolButton(QStringLiteral("keyboard"), text(u"行为", u"Action"));
        manual->setObjectName(QStringLiteral("manualShortcutButton"));
        manual->setProperty(rowProperty, row);
        manual->setFixedSize(26, 24);
        manual->setToolTip(text(u"手动设置快捷键", u"Set Shortcut Manually"));
        connect(manual, &QPushButton::clicked, this,
                [this, manual] { showManualShortcut(manual->property(rowProperty).toInt()); });
        layout->addWidget(manual);
        return box;
    }
    case Column::note: {
        QWidget *box = cellBox(layout, 0);
        SingleClickTextField *field = cellField(rule.note, QStringLiteral("note"), row);
        field->installEventFilter(this);
        connect(field, &QLineEdit::editingFinished, this, [this, field] { endEditing(field, Column::note); });
        layout->addWidget(field, 1);
        return box;
    }
    case Column::immediate:
    case Column::enabled: {
        QWidget *box = cellBox(layout, 0);
        auto *check = new QCheckBox;
        const bool immediate = column == Column::immediate;
        check->setObjectName(immediate ? QStringLiteral("immediateCheckBox") : QStringLiteral("enabledCheckBox"));
        check->setProperty(rowProperty, row);
        check->setChecked(immediate ? rule.firesImmediately : rule.isEnabled);
        const QString label = immediate ? text(u"立即触发", u"Fire Immediately") : text(u"启用", u"Enabled");
        check->setAccessibleName(label);
        check->setToolTip(label);
        // The row is read from the property at click time; the shared lambda dispatches on which
        // column the box belongs to.
        connect(check, &QCheckBox::clicked, this, [this, check, immediate](bool on) {
            const int at = check->property(rowProperty).toInt();
            immediate ? toggleImmediateRule(at, on) : toggleRule(at, on);
        });
        layout->addStretch(1);
        layout->addWidget(check);
        layout->addStretch(1);
        return box;
    }
    }
    // Reached only for a value outside the Column cases.
    return nullptr;
}

bool GestureEditor::eventFilter(QObject *watched, QEvent *event) {
    // Focus is checked for every watched object, but only line edits carrying a valid row select
    // anything.
    if (event->type() == QEvent::FocusIn) {
        // A click into a text cell selects its rule, so the remove button acts on what is edited.
        const QVariant row = watched->property(rowProperty);
        if (row.isValid() && tableView_ && isValidRow(row.toInt()) && qobject_cast<QLineEdit *>(watched))
            tableView_->selectRow(row.toInt());
    }
    // While recording, key presses and shortcut overrides from anywhere are routed to
    // handleRecordingKey, whose result decides whether they go on.
    if (monitoring_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        return handleRecordingKey(event);
    return QObject::eventFilter(watched, event);
}

// Editing.

void GestureEditor::toggleEnabled(bool on) {
    // Preferences are reloaded from the store and only isEnabled is changed before saving.
    MouseGesturePreferences preferences = this->preferences();
    preferences.isEnabled = on;
    saveGlobalSettings(preferences);
}

void GestureEditor::addRule() {
    stopRecording();
    MouseGestureRule rule;
    // A new rule gets a fresh id, a single down direction, filter "*" and is enabled; it is
    // stored, then the table rebuilt.
    rule.id = QUuid::createUuid();
    rule.gesture = {MouseGestureDirection::down};
    rule.appFilter = QStringLiteral("*");
    rule.isEnabled = true;
    rules_.append(rule);
    saveRules();
    reloadTable();
    const int last = int(rules_.size()) - 1;
    tableView_->clearSelection();
    tableView_->selectRow(last);
    tableView_->scrollToBottom();
    // The new filter field gets focus with all its text selected, so typing replaces the "*".
    if (QWidget *box = tableView_->cellWidget(last, columnIndex(Column::filter))) {
        if (auto *field = box->findChild<QLineEdit *>(QStringLiteral("filter"))) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
    }
}

void GestureEditor::removeRule() {
    if (!tableView_) return;
    // With single selection there is at most one selected row.
    const QModelIndexList selected = tableView_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const int row = selected.first().row();
    if (!isValidRow(row)) return;
    // Recording stops before removal, since recordingRow_ is an index that would otherwise point
    // at a shifted rule.
    stopRecording();
    rules_.removeAt(row);
    saveRules();
    reloadTable();
}

void GestureEditor::changeGesture(QComboBox *menu) {
    // The tag decodes back: tag 7 is row 3, and its odd remainder marks the second menu.
    const int tag = menu->property("tag").toInt();
    const int row = tag / 2;
    if (!isValidRow(row)) return;
    std::optional<MouseGestureDirection> chosen;
    for (const MouseGestureDirection direction : MouseGestureDirections::allCases)
        if (menu->currentText() == directionGlyph(direction)) chosen = direction;
    MouseGestureRule &rule = rules_[row];
    if (tag % 2 == 0) {
        // Choosing a first direction resets the gesture to that one direction, dropping any second
        // one; the rebuilt cell then shows "None" in the second menu.
        if (!chosen) return;
        rule.gesture = {*chosen};
    } else if (!chosen) {
        // "None" keeps only the first direction.
        rule.gesture = rule.gesture.mid(0, 1);
    } else {
        // A second direction keeps the first, taking down when the gesture is empty.
        const MouseGestureDirection first = rule.gesture.isEmpty() ? MouseGestureDirection::down : rule.gesture[0];
        rule.gesture = {first, *chosen};
    }
    saveRules();
    // The whole gesture cell is rebuilt so both menus show the stored gesture.
    reloadCell(row, Column::gesture);
}

void GestureEditor::endEditing(QLineEdit *field, Column column) {
    // The row comes from the field's property.
    const int row = field->property(rowProperty).toInt();
    if (!isValidRow(row)) return;
    MouseGestureRule &rule = rules_[row];
    QString &value = column == Column::filter ? rule.appFilter : rule.note;
    // Kept exactly as typed: blanks around "|" are the user's to keep.
    if (value == field->text()) return;
    value = field->text();
    saveRules();
}

void GestureEditor::toggleImmediateRule(int row, bool on) {
    if (!isValidRow(row)) return;
    rules_[row].firesImmediately = on;
    saveRules();
}

void GestureEditor::toggleRule(int row, bool on) {
    if (!isValidRow(row)) return;
    rules_[row].isEnabled = on;
    saveRules();
}

// Recording a key combination.

void GestureEditor::recordShortcut(int row) {
    // Pressing the recording row's button again only stops recording; pressing another row's
    // button moves recording there.
    const std::optional<int> wasRecording = recordingRow_;
    stopRecording();
    if (wasRecording == row || !isValidRow(row)) return;
    recordingRow_ = row;
    reloadCell(row, Column::action);
    // The filter goes on the whole application so keys are seen whatever widget has focus;
    // monitoring_ records that it is installed so stopRecording removes it exactly once.
    qApp->installEventFilter(this);
    monitoring_ = true;
}

bool GestureEditor::handleRecordingKey(QEvent *event) {
    // Keys meant for another window, or for none of ours, pass on untouched.
    QWidget *page = embeddedContentView_;
    // Returning false lets the event continue to its receiver.
    if (!page || !page->window() || !recordingRow_ || QApplication::activeWindow() != page->window()) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as a key press here instead of working a menu shortcut of the window.
        key->accept();
        return true;
    }
    // Escape cancels recording and leaves the rule's shortcut unchanged.
    if (key->key() == Qt::Key_Escape) {
        stopRecording();
        return true;
    }
    // A modifier alone is swallowed and recording keeps waiting for the full combination.
    if (isModifierKey(key->key())) return true;
    const std::optional<std::uint16_t> code = QtKeyCodes::macKeyCode(*key);
    // Keys with no mapped code, or mapping to a modifier key code, are swallowed while recording
    // continues.
    if (!code || KeyMappingShortcut::modifierKeyCodes().contains(*code)) return true;
    const std::optional<KeyMappingShortcut> shortcut =
        MouseGestureRule::recordedShortcut(*code, QtKeyCodes::chordFlags(key->modifiers()));
    // When recordedShortcut gives no shortcut for the combination, recording continues.
    if (!shortcut) return true;
    // The recorded row may have been removed meanwhile; then nothing is stored, but recording
    // still ends.
    if (isValidRow(*recordingRow_)) {
        rules_[*recordingRow_].keyCode = shortcut->keyCode;
        rules_[*recordingRow_].modifierFlags = shortcut->flags;
        saveRules();
    }
    stopRecording();
    return true;
}

void GestureEditor::stopRecording() {
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
    // The row is cleared before its cell is rebuilt, so the button shows its normal title again.
    const std::optional<int> row = recordingRow_;
    recordingRow_.reset();
    if (row) reloadCell(*row, Column::action);
}

// Choosing an action in the picker.

void GestureEditor::showManualShortcut(int row) {
    QWidget *page = embeddedContentView_;
    // Only one action panel at a time, and only while the page is in a window.
    if (!page || !page->window() || systemActionPanel_ || !isValidRow(row)) return;
    stopRecording();
    const MouseGestureRule &rule = rules_[row];
    // The callbacks hold a QPointer, so they do nothing once the editor is gone.
    QPointer<GestureEditor> self(this);
    // Finishes the panel and clears the pointer; a second call does nothing.
    auto close = [self] {
        if (!self || !self->systemActionPanel_) return;
        self->systemActionPanel_->finish();
        self->systemActionPanel_ = nullptr;
    };
    auto *picker = new SystemActionPicker(
        KeyMappingShortcut::make(rule.keyCode, rule.modifierFlags), text_.language,
        [self, row, close](KeyMappingShortcut shortcut) {
            if (!self) return;
            if (self->isValidRow(row)) {
                self->rules_[row].keyCode = shortcut.keyCode;
                self->rules_[row].modifierFlags = shortcut.flags;
                self->saveRules();
            }
            close();
            self->reloadTable();
        },
        close);
    // The same close serves as the picker's cancel callback and as the sheet's own close callback.
    systemActionPanel_ = RuleEditorSheet::open(page, picker, text(u"选择动作", u"Choose Action"), close);
}

// Storing.

MouseGesturePreferences GestureEditor::preferences() const { return MouseGesturePreferences::load(defaults_); }

void GestureEditor::takeUp() {
    // The tool's reload callback is optional.
    if (tool_.reloadConfiguration) tool_.reloadConfiguration();
}

void GestureEditor::saveRules() {
    MouseGestureRuleDefaults::save(rules_, defaults_);
    // When the file check reports a problem, rules_ is reread and the table rebuilt, and neither
    // the tool nor the listener is notified.
    if (SettingsFileAlerts::checkAfterChange(defaults_, text_, embeddedContentView_)) {
        // Not stored: the table shows what is.
        rules_ = MouseGestureRuleDefaults::load(defaults_);
        reloadTable();
        return;
    }
    // Notification order: the tool reloads, the listener hears, then the permission line is
    // refreshed.
    takeUp();
    if (onRulesChanged_) onRulesChanged_();
    refreshPermissionStatus();
}

void GestureEditor::saveGlobalSettings(const MouseGesturePreferences &preferences) {
    preferences.save(defaults_);
    if (SettingsFileAlerts::checkAfterChange(
            defaults_, text_, exclusionsPanel_ ? exclusionsPanel_.data() : embeddedContentView_.data())) {
        refreshGlobalSettings();
        return;
    }
    takeUp();
    if (onRulesChanged_) onRulesChanged_();
    refreshGlobalSettings();
    refreshPermissionStatus();
}

void GestureEditor::refreshGlobalSettings() {
    const MouseGesturePreferences preferences = this->preferences();
    if (enabledButton_) {
        enabledButton_->setChecked(preferences.isEnabled);
        hint_->setText(preferences.isEnabled
                           ? text(u"按住右键拖出方向后松开，触发匹配的快捷键。",
                                  u"Hold the right mouse button, draw a direction, then release to trigger a "
                                  u"shortcut.")
                           : text(u"已关闭右键监听。所有应用使用原生右键，已保存的规则保留。",
                                  u"Right-click monitoring is off. All apps use their native right-click behavior; "
                                  u"saved rules are preserved."));
        const QString title = text(u"全局排除应用", u"Excluded Apps");
        // The button shows the count, e.g. two excluded apps give "Excluded Apps（2）…".
        exclusionsButton_->setText(title + QStringLiteral("（%1）…").arg(preferences.excludedApplications.size()));
        QStringList names;
        for (const MouseGestureExcludedApplication &application : preferences.excludedApplications)
            names << application.name;
        // The tooltip lists the excluded names, or just the title when there are none.
        exclusionsButton_->setToolTip(names.isEmpty() ? title : names.join(QStringLiteral(", ")));
    }
    if (exclusionsTable_) {
        // Only a row the user chose stays chosen: the list makes its first new row current by
        // itself, which would arm Remove on an application nobody picked; a removed row's
        // neighbour is not chosen either.
        const QString chosenId = exclusionsTable_->property("selectedId").toString();
        // Signals are blocked so clearing and refilling the list cannot overwrite the remembered
        // selectedId.
        const QSignalBlocker quiet(exclusionsTable_);
        exclusionsTable_->clear();
        for (const MouseGestureExcludedApplication &application : preferences.excludedApplications) {
            auto *item = new QListWidgetItem(exclusionsTable_);
            item->setSizeHint(QSize(0, 44));
            exclusionsTable_->setItemWidget(
                item, applicationRow(application.name, application.bundleIdentifier, 12, 2, QMargins(8, 4, 8, 4)));
        }
        // Nothing is current at first; only the row whose bundle id equals the remembered one is
        // made current again, so after that app is removed nothing is chosen.
        exclusionsTable_->setCurrentRow(-1);
        exclusionsTable_->clearSelection();
        for (int row = 0; row < preferences.excludedApplications.size(); ++row)
            if (!chosenId.isEmpty() && preferences.excludedApplications[row].bundleIdentifier == chosenId)
                exclusionsTable_->setCurrentRow(row);
        exclusionsEmptyLabel_->setVisible(preferences.excludedApplications.isEmpty());
        // Called by hand because the blocker kept the selection signal quiet; it syncs selectedId
        // and the Remove button with the rebuilt list.
        exclusionSelectionChanged();
    }
}

void GestureEditor::refreshPermissionStatus() {
    if (!permissionLabel_) return;
    // A missing isTrusted callback counts as not authorised.
    const bool trusted = tool_.isTrusted && tool_.isTrusted();
    permissionLabel_->setText(trusted ? text(u"写入 /dev/uinput：已授权", u"Writing /dev/uinput: Authorized")
                                      : text(u"写入 /dev/uinput：未授权，右键快捷操作不可用。",
                                             u"Writing /dev/uinput is required; right-click shortcuts are "
                                             u"unavailable."));
    QPalette palette = permissionLabel_->palette();
    // The line turns orange when writing is not authorised.
    palette.setColor(QPalette::WindowText, trusted ? Theme::Settings::secondaryLabel() : orange());
    permissionLabel_->setPalette(palette);
}

// Excluded applications.

void GestureEditor::showExclusions() {
    QWidget *page = embeddedContentView_;
    if (!page || !page->window() || exclusionsPanel_) return;
    stopRecording();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("exclusionsSheet"));
    content->setFixedSize(480, 360);
    content->setPalette(Theme::Settings::palette());
    const auto place = [](QWidget *widget, int x, int y, int width, int height) {
        // Positions are given from the bottom of the 360-pixel sheet: y 18 with height 30 puts the
        // top at 312.
        widget->setGeometry(x, 360 - y - height, width, height);
    };
    const QString title = text(u"全局排除应用", u"Excluded Apps");
    QLabel *heading = SettingsLook::makeLabel(title, 15, QFont::DemiBold, Theme::Settings::label());
    heading->setParent(content);
    place(heading, 20, 318, 440, 22);
    QLabel *description = SettingsLook::makeLabel(
        text(u"以下应用不触发任何右键快捷操作，右键点击和拖动保持原生行为。修改立即生效。",
             u"These apps use native right-click and drag behavior for all gesture rules. Changes take effect "
             u"immediately."),
        13, QFont::Normal, Theme::Settings::secondaryLabel());
    description->setParent(content);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(description, 20, 266, 440, 42);

    auto *list = new QListWidget(content);
    list->setObjectName(QStringLiteral("exclusionsTable"));
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setPalette(Theme::Settings::palette());
    // The chosen row in the accent colour, far from the faint alternate rows.
    list->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: %1; }"
                                       "QListWidget::item:selected:!active { background: %1; }")
                            .arg(Theme::Settings::accent().lighter(165).name()));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(list, 20, 62, 440, 196);
    // The selection, not the current row: a click makes the row current before it selects it.
    connect(list, &QListWidget::itemSelectionChanged, this, &GestureEditor::exclusionSelectionChanged);
    exclusionsTable_ = list;
    QLabel *empty = SettingsLook::makeLabel(text(u"尚未排除任何应用", u"No Excluded Apps"), 13, QFont::Normal,
                                            Theme::Settings::secondaryLabel());
    empty->setObjectName(QStringLiteral("exclusionsEmptyLabel"));
    empty->setParent(content);
    empty->setAlignment(Qt::AlignCenter);
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(empty, 20, 145, 440, 24);
    exclusionsEmptyLabel_ = empty;

    auto *add = new HelpButton(content);
    add->setObjectName(QStringLiteral("addExclusionsButton"));
    add->setText(text(u"添加应用…", u"Add Apps…"));
    add->setAutoDefault(false);
    place(add, 20, 18, 120, 30);
    connect(add, &QPushButton::clicked, this, &GestureEditor::addExclusions);
    auto *remove = new HelpButton(content);
    remove->setObjectName(QStringLiteral("removeExclusionButton"));
    remove->setText(text(u"移除所选应用", u"Remove Selected App"));
    remove->setAutoDefault(false);
    place(remove, 144, 18, 180, 30);
    connect(remove, &QPushButton::clicked, this, &GestureEditor::removeExclusion);
    removeExclusionButton_ = remove;
    auto *done = new HelpButton(content);
    done->setObjectName(QStringLiteral("exclusionsDoneButton"));
    done->setText(text(u"完成", u"Done"));
    done->setDefault(true);
    place(done, 372, 18, 88, 30);
    connect(done, &QPushButton::clicked, this, &GestureEditor::closeExclusions);
    // Every direct child but the labels gets the 13-point font; labels keep the fonts makeLabel
    // gave them.
    for (QWidget *widget : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(widget)) widget->setFont(Theme::font(13));

    QPointer<GestureEditor> self(this);
    // The sheet's own close path goes through closeExclusions, guarded by the QPointer.
    exclusionsPanel_ = RuleEditorSheet::open(page, content, title, [self] {
        if (self) self->closeExclusions();
    });
    // Run after exclusionsTable_ is set, so this call fills the list and disables Remove.
    refreshGlobalSettings();
}

void GestureEditor::closeExclusions() {
    if (!exclusionsPanel_) return;
    // The pointers are cleared before finish, so a close callback re-entering closeExclusions
    // returns at once.
    RuleEditorSheet *sheet = exclusionsPanel_;
    exclusionsPanel_ = nullptr;
    exclusionsTable_ = nullptr;
    exclusionsEmptyLabel_ = nullptr;
    removeExclusionButton_ = nullptr;
    sheet->finish();
}

void GestureEditor::exclusionSelectionChanged() {
    if (!exclusionsTable_ || !removeExclusionButton_) return;
    const int row = selectedExclusionRow();
    // Rows are matched against the stored list by index, which holds because refreshGlobalSettings
    // builds the rows in that order.
    const QList<MouseGestureExcludedApplication> excluded = preferences().excludedApplications;
    const bool valid = row >= 0 && row < excluded.size();
    // The choice is remembered by bundle id, so it survives the list being rebuilt.
    exclusionsTable_->setProperty("selectedId", valid ? excluded[row].bundleIdentifier : QString());
    removeExclusionButton_->setEnabled(valid);
}

int GestureEditor::selectedExclusionRow() const {
    if (!exclusionsTable_) return -1;
    const QList<QListWidgetItem *> chosen = exclusionsTable_->selectedItems();
    // With single selection the first selected item is the only one.
    return chosen.isEmpty() ? -1 : exclusionsTable_->row(chosen.first());
}

void GestureEditor::addExclusions() {
    if (!exclusionsPanel_) return;
    QStringList folders;
    for (const QString &dataFolder : std::as_const(dataFolders_))
        folders << QDir::cleanPath(dataFolder + QStringLiteral("/applications"));
    QPointer<GestureEditor> self(this);
    // The callback may run after the editor is gone, and a cancelled choice brings an empty list;
    // both are ignored.
    chooseFiles_(exclusionsPanel_, text(u"添加应用…", u"Add Apps…"), folders, [self](const QStringList &paths) {
        if (self && !paths.isEmpty()) self->addExclusionFiles(paths);
    });
}

void GestureEditor::addExclusionFiles(const QStringList &paths) {
    MouseGesturePreferences preferences = this->preferences();
    QStringList failures;
    for (const QString &path : paths) {
        // Files that cannot be read as an application entry are listed by file name; every
        // readable one is excluded.
        const std::optional<InstalledApplication> entry = InstalledApplication::read(path, dataFolders_);
        if (!entry) {
            failures << QFileInfo(path).fileName();
            continue;
        }
        preferences.exclude(MouseGestureExcludedApplication::make(entry->id, entry->name));
    }
    // The readable entries are stored first; the alert about the failures follows afterwards.
    saveGlobalSettings(preferences);
    if (failures.isEmpty()) return;
    // The alert belongs to the sheet while it is open, the page otherwise.
    QWidget *owner = exclusionsPanel_ ? static_cast<QWidget *>(exclusionsPanel_) : embeddedContentView_.data();
    auto *alert = new QMessageBox(QMessageBox::Warning, text(u"全局排除应用", u"Excluded Apps"),
                                  text(u"所选应用缺少应用标识，未加入排除清单。",
                                       u"The selected app has no bundle identifier and could not be excluded."),
                                  QMessageBox::Ok, owner);
    alert->setInformativeText(failures.join(u'\n'));
    // Plain text, so file names are shown as typed and never read as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

void GestureEditor::removeExclusion() {
    if (!exclusionsTable_) return;
    MouseGesturePreferences preferences = this->preferences();
    const int row = selectedExclusionRow();
    if (row < 0 || row >= preferences.excludedApplications.size()) return;
    // Removal goes by the selected row's bundle id.
    preferences.removeExclusion(preferences.excludedApplications[row].bundleIdentifier);
    saveGlobalSettings(preferences);
}

// The application picker.

void GestureEditor::showAppPicker(int row, QWidget *anchor) {
    if (!isValidRow(row)) return;
    stopRecording();
    // Only one popover at a time; a new one replaces any open one.
    closeAppPicker();
    appPickerRow_ = row;
    appSearchText_.clear();
    // The running applications are read once per opening, made distinct and sorted; the search
    // then filters this snapshot.
    availableAppsForPicker_ = ApplicationPicker::distinctSorted(runningApplications_.runningApplications());
    QFrame *popover = static_cast<QFrame *>(makeAppPickerView());
    // As a Qt::Popup it closes on a click outside and deletes itself on close.
    popover->setParent(anchor ? anchor->window() : nullptr, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    appPickerPopover_ = popover;
    if (anchor) {
        // Above the button, as far as the screen allows; below it otherwise.
        QPoint origin = anchor->mapToGlobal(QPoint(anchor->width() / 2 - popover->width() / 2, -popover->height()));
        if (const QScreen *screen = anchor->screen()) {
            const QRect area = screen->availableGeometry();
            // If the top would leave the screen's usable area, the popover goes just below the
            // button.
            if (origin.y() < area.top()) origin.setY(anchor->mapToGlobal(QPoint(0, anchor->height())).y());
            // The x clamp keeps the popover on screen; std::max keeps the upper bound valid when
            // the screen is narrower than the popover.
            origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - popover->width())));
        }
        popover->move(origin);
    }
    popover->show();
}

void GestureEditor::closeAppPicker() {
    if (appPickerPopover_) appPickerPopover_->close();
    // The pointer is cleared even when the popover already closed itself.
    appPickerPopover_ = nullptr;
}

QWidget *GestureEditor::makeAppPickerView() {
    auto *view = new QFrame;
    view->setObjectName(QStringLiteral("appPicker"));
    view->setFrameShape(QFrame::StyledPanel);
    view->setFixedSize(300, 340);
    view->setPalette(Theme::Settings::palette());
    view->setAutoFillBackground(true);
    auto *search = new QLineEdit(view);
    search->setObjectName(QStringLiteral("appPickerSearch"));
    search->setPlaceholderText(text(u"搜索应用", u"Search Apps"));
    search->setFont(Theme::font(13));
    // Geometry is written from the bottom of the 340-pixel view: the search field's top is 340 −
    // 302 − 26 = 12.
    search->setGeometry(12, 340 - 302 - 26, 276, 26);
    connect(search, &QLineEdit::textChanged, this, &GestureEditor::appSearchChanged);
    auto *list = new QListWidget(view);
    list->setObjectName(QStringLiteral("appPickerTable"));
    // The list's top is 340 − 12 − 282 = 46, ending 12 pixels above the bottom.
    list->setGeometry(12, 340 - 12 - 282, 276, 282);
    list->setPalette(Theme::Settings::palette());
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The clicked row indexes the filtered list, which pickAppFromList rebuilds with the same
    // search text.
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem *item) { pickAppFromList(list->row(item)); });
    appPickerTable_ = list;
    QLabel *empty = SettingsLook::makeLabel(QString(), 12, QFont::Normal, Theme::Settings::secondaryLabel());
    empty->setObjectName(QStringLiteral("appPickerEmptyLabel"));
    empty->setParent(view);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Where the desktop cannot tell the running applications, the list says so instead.
    empty->setText(runningApplications_.canListApplications()
                       ? text(u"没有找到匹配的应用", u"No Matching Apps")
                       : text(u"此桌面无法列出正在运行的应用", u"This desktop cannot list running apps"));
    // The label's top is 340 − 143 − 40 + 10 = 167, over the middle of the list.
    empty->setGeometry(12, 340 - 143 - 40 + 10, 276, 40);
    appPickerEmptyLabel_ = empty;
    // Filled before the popover is shown, with the empty search matching whatever filtered() keeps
    // for it.
    reloadAppPicker();
    search->setFocus(Qt::PopupFocusReason);
    return view;
}

QList<ApplicationPickerEntry> GestureEditor::filteredAppsForPicker() const {
    return ApplicationPicker::filtered(availableAppsForPicker_, appSearchText_);
}

void GestureEditor::appSearchChanged(const QString &search) {
    appSearchText_ = search;
    reloadAppPicker();
}

void GestureEditor::reloadAppPicker() {
    if (!appPickerTable_) return;
    // The list is cleared and rebuilt on every change of the search text.
    appPickerTable_->clear();
    const QList<ApplicationPickerEntry> entries = filteredAppsForPicker();
    for (const ApplicationPickerEntry &entry : entries) {
        auto *item = new QListWidgetItem(appPickerTable_);
        item->setSizeHint(QSize(0, 36));
        appPickerTable_->setItemWidget(item, applicationRow(entry.name, entry.bundleID, 11, 1, QMargins(8, 0, 8, 0)));
    }
    // The label shows only when nothing matches, or when no applications could be listed.
    if (appPickerEmptyLabel_) appPickerEmptyLabel_->setVisible(entries.isEmpty());
}

void GestureEditor::pickAppFromList(int row) {
    const QList<ApplicationPickerEntry> entries = filteredAppsForPicker();
    // Ignores a row outside the filtered list and a rule that no longer exists.
    if (row < 0 || row >= entries.size() || !appPickerRow_ || !isValidRow(*appPickerRow_)) return;
    const int ruleRow = *appPickerRow_;
    MouseGestureRule &rule = rules_[ruleRow];
    // The bundle id is inserted into the rule's existing filter text.
    rule.appFilter = ApplicationPicker::insertingIntoFilter(rule.appFilter, entries[row].bundleID);
    saveRules();
    // The popover closes before the filter cell is rebuilt to show the new text.
    closeAppPicker();
    reloadCell(ruleRow, Column::filter);
}
