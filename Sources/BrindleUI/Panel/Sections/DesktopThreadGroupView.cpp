/*
 * Draws one group of desktop threads as a rounded block: a head (the root's DesktopThreadRow, or
 * an OrphanHead notice when the group has no root), a fold button when anything is below the head,
 * and, when unfolded, a ChildrenBox with one row for every descendant. The view is built once from
 * its group and fold state; isCollapsed_ never changes after construction, and the fold button
 * only calls onToggle, so showing the other fold state takes a new view. resizeEvent places the
 * fold button over the head at disclosureInset, and OrphanHead leaves room for it by the same
 * constants.
 */
#include "BrindleUI/Panel/Sections/DesktopThreadGroupView.h"

#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/Sections/DesktopThreadRow.h"
#include "BrindleUI/Panel/Sections/SectionColors.h"
#include "BrindleUI/Panel/Sections/SectionDivider.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"
#include "BrindleUI/Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The group's own padding inside the list.
constexpr QMargins groupPadding(8, 3, 8, 3);
// The fold button's left offset inside the head, equal to the head row's horizontal padding of 16.
constexpr int disclosureInset = 16;
constexpr QSize disclosureFrame(18, 24);

// The notice heading the threads of a parent that is not on record.
class OrphanHead final : public QWidget {
public:
    OrphanHead(bool hasDisclosure, PanelTheme theme, QWidget *parent)
        : QWidget(parent), hasDisclosure_(hasDisclosure), theme_(theme) {
        setObjectName(QStringLiteral("orphanGroupHead"));
        // A fixed height of 34: the fold button's 24 plus 5 above and below.
        setFixedHeight(disclosureFrame.height() + 10);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The text starts at 16 without a fold button, and at 16 + 18 + 8 = 42 with one, clear of
        // the button.
        const int left = disclosureInset + (hasDisclosure_ ? disclosureFrame.width() + 8 : 0);
        painter.setFont(Theme::font(13, QFont::DemiBold));
        painter.setPen(theme_.secondaryText());
        // The width is clamped at zero so that a narrow widget never gives a negative box, and the
        // text is elided to the box's width.
        const QRect box(left, 0, std::max(0, width() - left - disclosureInset), height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(
                             TaskTrackingTexts::parentConversationUnavailable(AppLanguage::simplifiedChinese),
                             Qt::ElideRight, box.width()));
    }

private:
    bool hasDisclosure_;
    PanelTheme theme_;
};

// The ground of an unfolded list.
class ChildrenBox final : public QWidget {
public:
    ChildrenBox(PanelTheme theme, QWidget *parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("threadChildren"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The separator colour faded to 0.07 is drawn with a 10 px radius behind the unfolded
        // rows.
        painter.setBrush(SectionColors::faded(theme_.separator(), 0.07));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    PanelTheme theme_;
};

} // namespace

DesktopThreadGroupView::DesktopThreadGroupView(CodexDesktopThreadGroup group, bool isCollapsed, Date now, AppText text,
                                               QTimeZone timeZone, PanelTheme theme, SurfaceActions &actions,
                                               std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent), group_(std::move(group)), isCollapsed_(isCollapsed), now_(now), text_(text),
      timeZone_(std::move(timeZone)), theme_(theme), actions_(actions) {
    setObjectName(QStringLiteral("threadGroup"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(groupPadding);
    layout->setSpacing(0);
    // Any descendant at all gives the group a fold button; a root with no children has none.
    const bool hasDisclosure = group_.descendantCount() >= 1;

    if (group_.root) {
        // The head row gets the descendant count, the main-task label only when the root was
        // started by the user, and a status glyph from the status of the whole group.
        headRow_ =
            new DesktopThreadRow(DesktopThreadRow::Content{group_.root->thread, std::nullopt, group_.descendantCount(),
                                                           group_.root->thread.source == CodexDesktopThreadSource::user,
                                                           DesktopThreadRows::aggregateStatus(group_)},
                                 now_, text_, timeZone_, theme_, actions_, this);
        head_ = headRow_;
    } else {
        head_ = new OrphanHead(hasDisclosure, theme_, this);
    }
    layout->addWidget(head_);

    if (hasDisclosure) {
        // A sibling above the head rather than inside it, so that it folds even when the head's
        // conversation cannot be opened.
        disclosure_ = new SectionIconButton(isCollapsed_ ? Symbol::chevronRight : Symbol::chevronDown, 11,
                                            theme_.primaryText(), disclosureFrame, this);
        disclosure_->setObjectName(QStringLiteral("disclosureButton"));
        const QString help = TaskTrackingTexts::subtasks(!isCollapsed_, AppLanguage::simplifiedChinese);
        disclosure_->setToolTip(help);
        disclosure_->setAccessibleName(help);
        connect(disclosure_, &QAbstractButton::clicked, this, [onToggle = std::move(onToggle)] {
            if (onToggle) onToggle();
        });
        // Raising the button puts it above the head in the stacking order, so clicks over the
        // button reach it and not the head row.
        disclosure_->raise();
    }

    // A folded group builds no child rows at all, so childRows_ stays empty.
    if (!isCollapsed_) {
        auto *box = new ChildrenBox(theme_, this);
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 4, 0, 4);
        rows->setSpacing(0);
        // Under a root the children start at depth 1; orphan nodes start at depth 0 because
        // nothing is shown above them.
        if (group_.root)
            addChildren(rows, group_.root->children, 1);
        else
            addChildren(rows, group_.orphanNodes, 0);
        auto *boxPadding = new QVBoxLayout;
        // The unfolded box sits 8 px in from each side and 8 px above the group's bottom edge.
        boxPadding->setContentsMargins(8, 0, 8, 8);
        boxPadding->addWidget(box);
        layout->addLayout(boxPadding);
    }
}

// Adds rows depth-first, each thread before its own children, so a subtree stays directly under
// its parent.
void DesktopThreadGroupView::addChildren(QVBoxLayout *layout, const std::vector<CodexDesktopThreadNode> &nodes,
                                         int depth) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const CodexDesktopThreadNode &node = nodes[i];
        // A child row carries its depth, a child count of 0, no main-task label and no status
        // choice, so it shows its own thread status.
        auto *row = new DesktopThreadRow(DesktopThreadRow::Content{node.thread, depth, 0, false, std::nullopt}, now_,
                                         text_, timeZone_, theme_, actions_, this);
        layout->addWidget(row);
        childRows_ << row;
        if (!node.children.empty()) addChildren(layout, node.children, depth + 1);
        // A divider goes between siblings only, after the earlier sibling's whole subtree; its
        // inset of depth × 18 + 34 matches a child row's leading inset, so at depth 1 both start
        // at 52.
        if (i + 1 < nodes.size()) layout->addWidget(new SectionDivider(depth * 18 + 34, theme_, this));
    }
}

// The fold button is centred on the head: a 34 px head and a 24 px button put it 5 px below the
// head's top.
void DesktopThreadGroupView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (disclosure_)
        disclosure_->move(head_->x() + disclosureInset, head_->y() + (head_->height() - disclosure_->height()) / 2);
}

void DesktopThreadGroupView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SectionColors::faded(theme_.separator(), 0.1));
    // The ground is inset by groupPadding so it lines up with the layout margins, drawn from the
    // separator colour faded to 0.1 with a 12 px radius.
    painter.drawRoundedRect(QRectF(rect().marginsRemoved(groupPadding)), 12, 12);
}
