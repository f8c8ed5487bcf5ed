/*
 * Edits a gesture's strokes with two slim drop-down menus side by side. A menu activation builds
 * the new stroke list, parks it on the cell widget as a dynamic property, and commits.
 * setModelData reads that property and writes it only when it differs from the model.
 * setEditorData goes the other way, selecting each menu's item from the stored list. The two
 * directions share only the property and the menus' object names.
 */
#include "BrindleApp/InputTools/RuleEditors/DirectionCellDelegate.h"

#include "BrindleCore/InputTools/MouseGestureDirection.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// Dynamic property on the cell widget holding the strokes the menus last chose. It is absent until
// a menu is activated, so setModelData writes nothing before then.
const char *const strokesProperty = "strokes";

// A direction menu drawn slim: two share a narrow column, and the style's wide arrow button would
// leave too little room for "None".
class DirectionMenu final : public HelpPopUpButton {
public:
    using HelpPopUpButton::HelpPopUpButton;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel insets put the 1-pixel border on pixel centres; 2.5 at top and bottom
        // leaves the box slightly shorter than the cell.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
        p.setPen(QPen(hasFocus() ? Theme::Settings::accent() : Theme::Settings::separator().darker(115), 1));
        p.setBrush(Theme::Settings::controlBackground());
        p.drawRoundedRect(frame, 4, 4);
        p.setFont(font());
        p.setPen(isEnabled() ? Theme::Settings::label() : Theme::Settings::secondaryLabel());
        // The right 13 pixels are kept free for the chevron.
        p.drawText(frame.adjusted(5, 0, -13, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText());
        // A downward chevron: two 3-pixel arms rising from a tip 7 pixels in from the right edge.
        const QPointF tip(frame.right() - 7, frame.center().y() + 2);
        QPen chevron(Theme::Settings::secondaryLabel(), 1.4);
        chevron.setCapStyle(Qt::RoundCap);
        p.setPen(chevron);
        p.drawPolyline(QPolygonF({tip + QPointF(-3, -3), tip, tip + QPointF(3, -3)}));
    }
};

// The arrows are shown as emoji: the text fonts also draw them, in black and white, so the emoji
// font is asked first.
QFont emojiFirstFont(qreal size) {
    QFont font = Theme::font(size);
    font.setFamilies(QStringList{QStringLiteral("Noto Color Emoji")} + font.families());
    return font;
}

// The menu's items carry the raw values; the second menu's "None" carries none.
QString rawValue(const QComboBox *menu) { return menu->currentData().toString(); }

} // namespace

DirectionCellDelegate::DirectionCellDelegate(RuleTableView &view, Texts texts)
    : RuleCellDelegate(view), texts_(std::move(texts)) {}

QWidget *DirectionCellDelegate::makeControl(const QPersistentModelIndex &) {
    QHBoxLayout *layout = nullptr;
    QWidget *box = makeBox(layout, 4);
    std::array<DirectionMenu *, 2> menus{};
    for (int which = 0; which < 2; ++which) {
        auto *menu = new DirectionMenu;
        menu->setObjectName(which == 0 ? QStringLiteral("firstDirection") : QStringLiteral("secondDirection"));
        menu->setFont(emojiFirstFont(13));
        menu->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // Only the second menu starts with None, whose data is an empty string, so its index 0
        // means no second stroke.
        if (which == 1) menu->addItem(texts_.none, QString());
        for (const MouseGestureDirection direction : MouseGestureDirections::allCases)
            menu->addItem(MouseGestureDirections::symbol(direction), MouseGestureDirections::toRawValue(direction));
        menu->setToolTip(which == 0 ? texts_.firstToolTip : texts_.secondToolTip);
        layout->addWidget(menu, 1);
        menus[std::size_t(which)] = menu;
    }
    // The first menu starts a gesture of its own stroke; the second keeps the first stroke.
    connect(menus[0], &QComboBox::activated, this, [this, box, menus] {
        box->setProperty(strokesProperty, QStringList{rawValue(menus[0])});
        commit(box);
    });
    connect(menus[1], &QComboBox::activated, this, [this, box, menus] {
        QStringList strokes{rawValue(menus[0])};
        // With None chosen, the result holds one stroke. For example, first up and second None
        // gives a one-entry list.
        if (!rawValue(menus[1]).isEmpty()) strokes << rawValue(menus[1]);
        box->setProperty(strokesProperty, strokes);
        commit(box);
    });
    return box;
}

void DirectionCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    const QStringList strokes = index.data(Qt::EditRole).toStringList();
    auto *first = editor->findChild<QComboBox *>(QStringLiteral("firstDirection"));
    auto *second = editor->findChild<QComboBox *>(QStringLiteral("secondDirection"));
    if (!first || !second) return;
    // findData gives -1 for a value the menu lacks, and std::max turns that into the first item;
    // an empty stored list ends the same way.
    first->setCurrentIndex(std::max(0, first->findData(strokes.value(0))));
    // Fewer than two strokes selects index 0, the None item.
    second->setCurrentIndex(strokes.size() > 1 ? std::max(0, second->findData(strokes[1])) : 0);
}

void DirectionCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    const QVariant strokes = editor->property(strokesProperty);
    // Nothing is written when no menu has been used or the strokes already match, so an unchanged
    // cell does not rewrite the rule.
    if (strokes.isValid() && strokes.toStringList() != index.data(Qt::EditRole).toStringList())
        model->setData(index, strokes);
}
