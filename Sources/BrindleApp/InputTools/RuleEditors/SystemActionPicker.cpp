/*
 * Builds a fixed-size picker out of absolutely placed widgets: a scrolling two-column grid of
 * system action tiles, four modifier checkboxes with a key list for a custom shortcut, a summary
 * and Cancel and Save. Each choice rewrites selection_ through selectAction or selectCustom and
 * then calls refresh. refresh derives the selected tile, the checked boxes, the summary and the
 * detail from selection_ alone. Save and Cancel, whether clicked or sent by Return and Escape,
 * only call the callbacks given to the constructor. Positions are written as in a layout table
 * with a bottom-left origin and converted by fromBottomLeft.
 */
#include "BrindleApp/InputTools/RuleEditors/SystemActionPicker.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/ListKeyGuard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

// The steps exceed the tile size, leaving 290 - 279 = 11 px between columns and 80 - 68 = 12 px
// between rows.
constexpr int tileWidth = 279;
constexpr int tileHeight = 68;
constexpr int tileColumnStep = 290;
constexpr int tileRowStep = 80;

// The order here matches modifierTitles, the checkbox positions in build and the checkbox index
// refresh and selectCustom use.
constexpr std::array<std::uint64_t, 4> modifierFlags = {KeyboardShortcut::controlFlag, KeyboardShortcut::optionFlag,
                                                        KeyboardShortcut::shiftFlag, KeyboardShortcut::commandFlag};
// Names of the checkboxes for tests; their titles are the desktop's modifier names.
constexpr std::array<const char *, 4> modifierTitles = {"Control", "Option", "Shift", "Command"};

// Returns the action's place in the list. Unknown ids get 100 and so sort after every listed one,
// keeping their relative order under the stable sort.
int order(const QString &id) {
    static const QStringList ids = {QStringLiteral("captureSelection"), QStringLiteral("captureScreen"),
                                    QStringLiteral("recordScreen"),     QStringLiteral("missionControl"),
                                    QStringLiteral("sleepDisplay"),     QStringLiteral("screenSaver"),
                                    QStringLiteral("minimizeWindow")};
    const qsizetype index = ids.indexOf(id);
    return index < 0 ? 100 : int(index);
}

// Any id not named here, including new ones, gets the keyboard symbol.
Symbol tileSymbol(const QString &id) {
    if (id == u"captureSelection") return Symbol::viewfinder;
    if (id == u"captureScreen" || id == u"sleepDisplay") return Symbol::display;
    if (id == u"recordScreen") return Symbol::recordCircle;
    if (id == u"missionControl") return Symbol::rectangleThreeGroup;
    if (id == u"screenSaver") return Symbol::moonZzz;
    return Symbol::keyboard;
}

} // namespace

// One system action as a large tile: the tile draws itself whole, selected or not.
class ActionTileButton final : public QAbstractButton {
public:
    // The fixed size keeps every tile in the grid cell that build places it in by step.
    ActionTileButton(const QString &title, Symbol symbol, QWidget *parent) : QAbstractButton(parent), symbol_(symbol) {
        setText(title);
        setAccessibleName(title);
        setFont(Theme::font(16, QFont::Medium));
        setFixedSize(tileWidth, tileHeight);
        setCursor(Qt::PointingHandCursor);
    }

    bool selected() const { return selected_; }
    // The accessible description carries the selected state, since the tile draws it only as
    // colour and a checkmark.
    void setSelected(bool selected) {
        selected_ = selected;
        setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = Theme::Settings::accent();
        QColor fill = accent;
        fill.setAlphaF(0.12);
        // A half-pixel inset keeps the 1 px outline inside the widget.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(bounds, 9, 9);
        // Only selected_ chooses the colours: a tinted accent fill and accent outline when
        // selected, the control background and separator otherwise.
        p.fillPath(path, selected_ ? fill : Theme::Settings::controlBackground());
        p.setPen(QPen(selected_ ? accent : Theme::Settings::separator(), 1));
        p.drawPath(path);
        const QColor foreground = selected_ ? accent : Theme::Settings::label();
        // The panels' moon fills its whole box, the line drawings leave a margin: it is drawn smaller to match.
        Symbols::draw(p, symbol_, QRectF(16, (height() - 26) / 2.0, 26, 26), symbol_ == Symbol::moonZzz ? 22 : 26,
                      foreground);
        p.setPen(foreground);
        p.setFont(font());
        // The text starts at x 52, right of the symbol box that spans 16 to 42, and is centred
        // vertically.
        p.drawText(QRectF(52, (height() - 22) / 2.0, width() - 78, 24), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (selected_)
            Symbols::draw(p, Symbol::checkmarkCircleFill, QRectF(width() - 28, (height() - 18) / 2.0, 18, 18), 18,
                          accent);
        // The tile paints its own focus ring, 1 px inside its edge.
        if (hasFocus()) {
            p.setPen(QPen(accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
        }
    }

private:
    Symbol symbol_;
    bool selected_ = false;
};

namespace {

// Save: the accent colour with white text, whatever the style draws for push buttons.
class PrimaryActionButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // A 3 px inset rounded rectangle in the accent colour, darkened while pressed, with the text
    // centred in white.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 7, 7);
        p.fillPath(path, isDown() ? Theme::Settings::accent().darker(115) : Theme::Settings::accent());
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(QRectF(0, (height() - 21) / 2.0, width(), 22), Qt::AlignCenter, text());
    }
};

// Only y varies: every separator runs 592 px from x 24 and is 1 px high, filled with the separator
// colour through its palette.
QFrame *separatorLine(QWidget *parent, int y) {
    auto *box = new QFrame(parent);
    box->setGeometry(24, y, 592, 1);
    box->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::Settings::separator());
    box->setPalette(palette);
    return box;
}

// A label placed as the layout table gives it, converted from a bottom-left origin.
QLabel *placedLabel(QWidget *parent, const QString &text, QRect frame, qreal size, QFont::Weight weight,
                    const QColor &color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    QLabel *label = Theme::makeLabel(text, size, color, weight);
    label->setParent(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setGeometry(frame);
    return label;
}

// Flips y for a picker 570 px high: top = 570 - y - height. For the title at (24, 516, 592, 28),
// top = 570 - 516 - 28 = 26.
QRect fromBottomLeft(int x, int y, int width, int height) {
    return QRect(x, SystemActionPicker::pickerHeight - y - height, width, height);
}

} // namespace

// build must come before refresh, since refresh writes into the tiles, checkboxes and labels that
// build creates.
SystemActionPicker::SystemActionPicker(KeyMappingShortcut selection, AppLanguage language,
                                       std::function<void(KeyMappingShortcut)> onSave, std::function<void()> onCancel,
                                       QWidget *parent)
    : QWidget(parent), selection_(selection), language_(language), texts_(AppText{language}),
      onSave_(std::move(onSave)), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("systemActionPicker"));
    setFixedSize(pickerWidth, pickerHeight);
    setPalette(Theme::Settings::palette());
    build();
    refresh();
}

// Built once and shared by every picker. Its order is also the order of the key list's rows, which
// selectCustom relies on to turn a row back into a code.
const QList<std::uint16_t> &SystemActionPicker::keyCodes() {
    static const QList<std::uint16_t> codes = [] {
        QList<std::uint16_t> list;
        for (std::uint16_t code = 0; code <= 126; ++code) {
            // Modifier keys cannot be the key of a combination. Fn is kept, so it can be chosen as
            // a key on its own.
            if (code != KeyMappingShortcut::functionKeyCode && KeyMappingShortcut::modifierKeyCodes().contains(code))
                continue;
            // Codes that displayString names only with the "Key " prefix are left out of the list.
            if (KeyboardShortcut::displayString(code, 0).startsWith(u"Key ")) continue;
            list << code;
        }
        return list;
    }();
    return codes;
}

void SystemActionPicker::build() {
    const QColor label = Theme::Settings::label();
    const QColor secondary = Theme::Settings::secondaryLabel();
    placedLabel(this, texts_.chooseAction(), fromBottomLeft(24, 516, 592, 28), 21, QFont::DemiBold, label,
                Qt::AlignCenter)
        ->setObjectName(QStringLiteral("pickerTitle"));
    placedLabel(this, texts_.pickerSubtitle(), fromBottomLeft(24, 487, 592, 22), 13, QFont::Normal, secondary,
                Qt::AlignCenter);
    // Only the y of the converted rectangle is used, since separatorLine fixes x, width and height
    // itself.
    separatorLine(this, fromBottomLeft(24, 470, 592, 1).y());
    placedLabel(this, texts_.commonSystemActions(), fromBottomLeft(24, 432, 570, 24), 17, QFont::DemiBold, label);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("actionTiles"));
    scroll_->setGeometry(fromBottomLeft(24, 199, 592, 218));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is always on, and with no horizontal bar the tile document's width never
    // changes.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    // Track and knob always painted, so the list plainly scrolls.
    scroll_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 15px; margin: 1px 5px; }"
                       "QScrollBar::groove:vertical { background: rgba(0,0,0,26); border-radius: 3px; }"
                       "QScrollBar::handle:vertical { background: rgba(0,0,0,77); border-radius: 2px; "
                       "min-height: 24px; margin: 0px -1px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0px; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: rgba(0,0,0,26); }"));
    QList<SystemGestureAction::Definition> actions = SystemGestureAction::all();
    // A stable sort keeps the source order among actions that share an order value, such as all
    // the unknown ones.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const auto &a, const auto &b) { return order(a.id) < order(b.id); });
    auto *document = new QWidget;
    document->setObjectName(QStringLiteral("actionTileDocument"));
    // Two tiles per row, rounding up. With 7 actions there are (7 + 1) / 2 = 4 rows, a document
    // 320 px high inside a 218 px scroll area.
    document->setFixedSize(573, int((actions.size() + 1) / 2) * tileRowStep);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const SystemGestureAction::Definition &action = actions[i];
        auto *tile = new ActionTileButton(action.localizedName(language_), tileSymbol(action.id), document);
        tile->setObjectName(QStringLiteral("actionTile_") + action.id);
        // The tag property holds the action's key code, which refresh compares with the current
        // selection.
        tile->setProperty("tag", int(action.keyCode));
        // i % 2 picks the column and i / 2 the row. Tile 3 lands at (290, 80).
        tile->move(int(i % 2) * tileColumnStep, int(i / 2) * tileRowStep);
        const std::uint16_t code = action.keyCode;
        connect(tile, &QAbstractButton::clicked, this, [this, code] { selectAction(code); });
        actionButtons_ << tile;
    }
    scroll_->setWidget(document);

    separatorLine(this, fromBottomLeft(24, 184, 592, 1).y());
    placedLabel(this, texts_.customShortcut(), fromBottomLeft(24, 147, 580, 24), 17, QFont::DemiBold, label);
    // Each checkbox is 116 px wide and starts 118 px after the one before.
    const std::array<int, 4> checkboxX = {24, 142, 260, 378};
    for (std::size_t i = 0; i < modifierTitles.size(); ++i) {
        auto *box = new QCheckBox(KeyboardShortcut::modifierName(modifierFlags[i]), this);
        box->setObjectName(QStringLiteral("modifier_") + QString::fromLatin1(modifierTitles[i]));
        box->setFont(Theme::font(14));
        box->setPalette(Theme::Settings::palette());
        box->setGeometry(fromBottomLeft(checkboxX[i], 104, 116, 28));
        // clicked comes only from the user, so the setChecked calls in refresh do not call
        // selectCustom again.
        connect(box, &QCheckBox::clicked, this, &SystemActionPicker::selectCustom);
        modifierButtons_ << box;
    }
    key_ = new QComboBox(this);
    key_->setObjectName(QStringLiteral("customKey"));
    key_->setFont(Theme::font(13));
    key_->setPalette(Theme::Settings::palette());
    key_->setGeometry(fromBottomLeft(506, 102, 108, 30));
    key_->setMaxVisibleItems(16);
    for (const std::uint16_t code : keyCodes())
        key_->addItem(KeyboardShortcut::displayString(code, 0), int(code));
    // The key list opens on the selection's key. A code that is not in the list falls back to the
    // first entry.
    const qsizetype current = keyCodes().indexOf(selection_.keyCode);
    key_->setCurrentIndex(current < 0 ? 0 : int(current));
    // activated, like clicked, fires only on a user choice, not on the setCurrentIndex above.
    connect(key_, &QComboBox::activated, this, &SystemActionPicker::selectCustom);
    // Return on the closed key list saves, as everywhere else in the picker; some desktops'
    // pop-up buttons would open their list on it. Inside the open list it only picks.
    key_->installEventFilter(this);
    keepListKeysInList(*key_);

    separatorLine(this, fromBottomLeft(24, 85, 592, 1).y());
    summary_ = placedLabel(this, {}, fromBottomLeft(24, 49, 370, 24), 14, QFont::DemiBold, label);
    summary_->setObjectName(QStringLiteral("pickerSummary"));
    detail_ = placedLabel(this, {}, fromBottomLeft(24, 24, 370, 21), 12, QFont::Normal, secondary);
    detail_->setObjectName(QStringLiteral("pickerDetail"));

    auto *cancel = new QPushButton(texts_.cancel(), this);
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    cancel->setFont(Theme::font(13));
    cancel->setPalette(Theme::Settings::palette());
    // Neither button is auto-default, so keyPressEvent and the key list's event filter handle
    // Return.
    cancel->setAutoDefault(false);
    cancel->setGeometry(fromBottomLeft(414, 26, 90, 36));
    connect(cancel, &QPushButton::clicked, this, &SystemActionPicker::cancelSelection);
    auto *save = new PrimaryActionButton(texts_.save(), this);
    save->setObjectName(QStringLiteral("pickerSave"));
    save->setFont(Theme::font(15));
    save->setAutoDefault(false);
    save->setGeometry(fromBottomLeft(514, 26, 100, 36));
    connect(save, &QPushButton::clicked, this, &SystemActionPicker::saveSelection);
}

void SystemActionPicker::paintEvent(QPaintEvent *) {
    // The picker fills its whole area with the window background, under every child.
    QPainter(this).fillRect(rect(), Theme::Settings::windowBackground());
}

bool SystemActionPicker::eventFilter(QObject *watched, QEvent *event) {
    if (watched == key_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            saveSelection();
            // Consuming the event keeps the key list from seeing the Return.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SystemActionPicker::keyPressEvent(QKeyEvent *event) {
    // Only a bare Escape cancels. Escape with a modifier goes to the default handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelSelection();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        saveSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SystemActionPicker::refresh() {
    const std::optional<SystemGestureAction::Definition> action =
        SystemGestureAction::action(selection_.keyCode, selection_.flags);
    for (ActionTileButton *tile : std::as_const(actionButtons_))
        tile->setSelected(action && action->keyCode == tile->property("tag").toInt());
    for (qsizetype i = 0; i < modifierButtons_.size(); ++i) {
        QCheckBox *box = modifierButtons_[i];
        box->setChecked(!action && (selection_.flags & modifierFlags[std::size_t(i)]) != 0);
        // The checkboxes are disabled while the key is Fn, which selectCustom saves without
        // modifiers.
        box->setEnabled(!selection_.isFunctionKey());
    }
    const QString prefix = texts_.selectedPrefix();
    summary_->setText(prefix + (action ? action->localizedName(language_)
                                       : KeyboardShortcut::displayString(selection_.keyCode, selection_.flags)));
    QString detail = action ? texts_.actionDetail(action->id) : QString();
    // An action without its own detail text, like a custom shortcut, gets the Fn text when the key
    // is Fn and the save-then-trigger text otherwise.
    if (detail.isEmpty()) {
        detail = selection_.isFunctionKey() ? texts_.functionKeyAlone() : texts_.saveThenTrigger();
    }
    detail_->setText(detail);
}

void SystemActionPicker::selectAction(std::uint16_t keyCode) {
    // A tile always yields its key code with no modifier flags.
    selection_ = KeyMappingShortcut::make(keyCode, 0);
    refresh();
}

void SystemActionPicker::selectCustom() {
    const int index = key_->currentIndex();
    // Guards the -1 of an empty key list and any row beyond the code list.
    if (index < 0 || index >= keyCodes().size()) return;
    const std::uint16_t code = keyCodes()[index];
    std::uint64_t flags = 0;
    // Fn takes no modifiers, even when checkboxes are still checked.
    if (code != KeyMappingShortcut::functionKeyCode) {
        // The loop stops at the shorter of the checkbox and flag lists.
        for (qsizetype i = 0; i < modifierButtons_.size() && i < qsizetype(modifierFlags.size()); ++i)
            if (modifierButtons_[i]->isChecked()) flags |= modifierFlags[std::size_t(i)];
    }
    selection_ = KeyMappingShortcut::make(code, flags);
    refresh();
}

void SystemActionPicker::saveSelection() {
    // With no save callback the choice goes nowhere, and the picker stays as it is.
    if (onSave_) onSave_(selection_);
}

void SystemActionPicker::cancelSelection() {
    // With no cancel callback, Cancel and Escape do nothing.
    if (onCancel_) onCancel_();
}
