/*
 * Paints one desktop thread as a clickable two-line row: a title with an optional main-task badge,
 * a subtitle fitted to the width, and a trailing chevron. The DesktopThreadRows functions hold the
 * rules that rows and group views share: whether a thread can be opened, the subtitle's parts and
 * how they are cut to fit, and the status that sums up a group. A head row is inset by
 * horizontalPadding with room for the group's fold button and may show a status glyph after its
 * title; a child row is inset by its depth and shows its own status as a leading glyph. textLeft
 * and textRight set the text column, and placeStatusIcon repeats paintEvent's title and badge
 * widths so the head's glyph lands right after the drawn title.
 */
#include "BrindleUI/Panel/Sections/DesktopThreadRow.h"

#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/Sections/SectionColors.h"
#include "BrindleUI/Panel/Sections/SectionTimeText.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/TextFit.h"

#include <QPainter>
#include <QRegularExpression>

namespace {

// Gap between the row's sides and its content, on the left of a head row and on the right before
// the chevron.
constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 5;
// Gap between the leading glyph or fold room and the text, and between the text and the chevron.
constexpr int spacing = 8;
constexpr int titleSpacing = 6;
// Room kept at a head row's left for the group's fold button, drawn by the group view over the
// row.
constexpr int disclosureWidth = 18;
constexpr int headMinimumHeight = 24;
constexpr QSize leadingIconFrame(16, 18);
constexpr QSize trailingIconFrame(12, 16);
constexpr QSize chevronFrame(20, 20);

// Adds the node's own status first, then its descendants' statuses depth-first.
void collectStatuses(const CodexDesktopThreadNode &node, QList<CodexDesktopThreadStatus> &statuses) {
    statuses << node.thread.status;
    for (const CodexDesktopThreadNode &child : node.children)
        collectStatuses(child, statuses);
}

// The two text lines together: the 13-point title, a 2 px gap, then the 12-point subtitle; paint
// and glyph placement both centre this block vertically.
int summaryHeight() { return QFontMetrics(Theme::font(13)).height() + 2 + QFontMetrics(Theme::font(12)).height(); }

} // namespace

namespace DesktopThreadRows {

bool canOpen(const CodexDesktopThreadSnapshot &thread) {
    // Matches the 8-4-4-4-12 hexadecimal form only; \A and \z anchor the whole string, so any
    // leading or trailing text fails.
    static const QRegularExpression uuid(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    // A subagent thread opens through its parent's id, every other thread through its own id; a
    // subagent with no parent id has no target and cannot be opened.
    const std::optional<QString> target =
        thread.source == CodexDesktopThreadSource::subagent ? thread.parentThreadID : std::optional(thread.id);
    return target && uuid.match(*target).hasMatch();
}

QStringList subtitleParts(const CodexDesktopThreadSnapshot &thread, Date now, const AppText &text, int childCount,
                          const QTimeZone &timeZone) {
    QStringList parts{TaskTrackingTexts::createdByCLI(thread.createdByCLI, text.language)};
    if (thread.isRunning()) {
        // Elapsed time is clamped at zero, so a start time later than now reads as zero seconds
        // rather than a negative duration.
        const double seconds = std::max(0.0, now.secondsSince(thread.startedAt));
        parts << text.codexClientRunning(TaskStatusPresentationFormatter::durationString(seconds, text.language));
    } else {
        parts << text.codexClientLastActive(SectionTimeText::shortTime(thread.lastActiveAt, text.language, timeZone));
    }
    // The count of sub-agents is added only when there is at least one.
    if (childCount >= 1) parts << TaskTrackingTexts::subAgentCount(childCount);
    return parts;
}

QString subtitle(const CodexDesktopThreadSnapshot &thread, Date now, const AppText &text, int childCount,
                 const QTimeZone &timeZone) {
    return subtitleParts(thread, now, text, childCount, timeZone).join(QStringLiteral(" · "));
}

QString fittedSubtitle(const QStringList &parts, const QFontMetricsF &metrics, qreal width) {
    const QString separator = QStringLiteral(" · ");
    const QString whole = parts.join(separator);
    // The full line is used whenever it fits the width.
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    // How long ago the thread was active says more than where it was made, and a cut origin
    // ("Created…") says nothing at all.
    return TextFit::joinParts(parts.size() > 1 ? parts.mid(1) : parts, separator, {0}, metrics, width);
}

// The help text for a subagent differs from that of any other thread.
QString openHelp(const CodexDesktopThreadSnapshot &thread, const AppText &text) {
    return TaskTrackingTexts::openConversation(thread.source == CodexDesktopThreadSource::subagent, text.language);
}

// Gathers the status of every thread in the group, root and all its descendants, or every orphan
// subtree when there is no root.
CodexDesktopThreadStatus aggregateStatus(const CodexDesktopThreadGroup &group) {
    QList<CodexDesktopThreadStatus> statuses;
    if (group.root)
        collectStatuses(*group.root, statuses);
    else
        for (const CodexDesktopThreadNode &node : group.orphanNodes)
            collectStatuses(node, statuses);
    // Running outranks unknown, which outranks ended; a group with no threads at all reads as
    // ended.
    if (statuses.contains(CodexDesktopThreadStatus::running)) return CodexDesktopThreadStatus::running;
    if (statuses.contains(CodexDesktopThreadStatus::unknown)) return CodexDesktopThreadStatus::unknown;
    return CodexDesktopThreadStatus::ended;
}

QString statusLabel(CodexDesktopThreadStatus status) { return TaskTrackingTexts::desktopThreadStatusLabel(status); }

QString statusHelp(CodexDesktopThreadStatus status) { return TaskTrackingTexts::desktopThreadStatusHelp(status); }

} // namespace DesktopThreadRows

// A fixed-size flat button that never takes focus: its status help is the tooltip and its label
// the accessible name.
DesktopThreadStatusIcon::DesktopThreadStatusIcon(CodexDesktopThreadStatus status, QSize frame, PanelTheme theme,
                                                 QWidget *parent)
    : HelpButton(parent), status_(status), theme_(theme) {
    setObjectName(QStringLiteral("threadStatusIcon"));
    setFixedSize(frame);
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(DesktopThreadRows::statusHelp(status));
    setAccessibleName(DesktopThreadRows::statusLabel(status));
}

void DesktopThreadStatusIcon::draw(QPainter &painter, CodexDesktopThreadStatus status, QRectF box,
                                   const PanelTheme &theme) {
    // save and restore keep the antialiasing, pen and brush set here from leaking into the
    // caller's later drawing, which matters when the row paints with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (status) {
    case CodexDesktopThreadStatus::running:
    case CodexDesktopThreadStatus::ended:
        painter.setPen(Qt::NoPen);
        // Running is an accent dot, ended a dot in secondary text faded to 0.55; both have a
        // radius of 4 px.
        painter.setBrush(status == CodexDesktopThreadStatus::running
                             ? theme.accent()
                             : SectionColors::faded(theme.secondaryText(), 0.55));
        painter.drawEllipse(box.center(), 4, 4);
        break;
    case CodexDesktopThreadStatus::unknown:
        Symbols::draw(painter, Symbol::questionmarkCircle, box, 11, theme.secondaryText());
        break;
    }
    painter.restore();
}

void DesktopThreadStatusIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    draw(painter, status_, rect(), theme_);
}

DesktopThreadRow::DesktopThreadRow(Content content, Date now, AppText text, QTimeZone timeZone, PanelTheme theme,
                                   SurfaceActions &actions, QWidget *parent)
    : HelpButton(parent), content_(std::move(content)), now_(now), text_(text), timeZone_(std::move(timeZone)),
      theme_(theme), actions_(actions) {
    setObjectName(isHead() ? QStringLiteral("threadHeadRow") : QStringLiteral("threadRow"));
    setFlat(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(DesktopThreadRows::openHelp(content_.thread, text_));
    setAccessibleName(content_.thread.title);
    // Disabled when canOpen fails, which also makes paintEvent draw the row dimmed.
    setEnabled(DesktopThreadRows::canOpen(content_.thread));
    // A head row shows the group status passed in, which may be none; a child row always shows its
    // own thread's status.
    const std::optional<CodexDesktopThreadStatus> glyph =
        isHead() ? content_.statusIcon : std::optional(content_.thread.status);
    if (glyph) {
        statusIcon_ =
            new DesktopThreadStatusIcon(*glyph, isHead() ? trailingIconFrame : leadingIconFrame, theme_, this);
        // Clicking the glyph clicks the row, so it opens the conversation as the rest of the row
        // does.
        connect(statusIcon_, &QAbstractButton::clicked, this, &QAbstractButton::click);
    }
    // The answer is not shown: the row looks the same whether the conversation opened or not.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // canOpen is checked again at click time, so a click never asks to open a thread without a
        // valid target.
        if (DesktopThreadRows::canOpen(content_.thread)) actions_.openCodexThread(content_.thread);
    });
}

// A head row starts at 16; a child row at depth × 18 + 34, so 52 at depth 1 and 70 at depth 2. A
// child row must have a depth.
int DesktopThreadRow::leadingInset() const { return isHead() ? horizontalPadding : *content_.depth * 18 + 34; }

QString DesktopThreadRow::subtitle() const {
    return DesktopThreadRows::subtitle(content_.thread, now_, text_, content_.childCount, timeZone_);
}

// The room is clamped at zero so a narrow row never passes a negative width to the fitting.
QString DesktopThreadRow::shownSubtitle() const {
    return DesktopThreadRows::fittedSubtitle(
        DesktopThreadRows::subtitleParts(content_.thread, now_, text_, content_.childCount, timeZone_),
        QFontMetricsF(Theme::font(12)), std::max(0, textRight() - textLeft()));
}

QString DesktopThreadRow::mainTaskLabel() const {
    // The label is empty unless the content asks for it, and an empty label draws no badge and
    // takes no width.
    return content_.showsMainTaskLabel ? TaskTrackingTexts::mainTask() : QString();
}

// The height is the larger of the two text lines and the 24 px head minimum or the 18 px leading
// glyph, plus 5 px above and below; the width asks for the full panel width.
QSize DesktopThreadRow::sizeHint() const {
    const int content = std::max(summaryHeight(), isHead() ? headMinimumHeight : leadingIconFrame.height());
    return {PanelTheme::panelWidth, content + 2 * verticalPadding};
}

// A head row's text starts at 16 + 18 + 8 = 42; a child's at depth 1 at 52 + 16 + 8 = 76.
int DesktopThreadRow::textLeft() const {
    return leadingInset() + (isHead() ? disclosureWidth : leadingIconFrame.width()) + spacing;
}

// The text ends 44 px from the right edge: 16 padding, 20 for the chevron and 8 before it.
int DesktopThreadRow::textRight() const { return width() - horizontalPadding - chevronFrame.width() - spacing; }

void DesktopThreadRow::resizeEvent(QResizeEvent *event) {
    HelpButton::resizeEvent(event);
    // The glyph's place depends on the row's width and height, so it is set again on every resize.
    placeStatusIcon();
}

void DesktopThreadRow::placeStatusIcon() {
    if (!statusIcon_) return;
    if (!isHead()) {
        // A child's glyph sits at the leading inset, centred vertically.
        statusIcon_->move(leadingInset(), (height() - statusIcon_->height()) / 2);
        return;
    }
    // After the title and the badge, on the title line.
    const QFontMetrics titleMetrics(Theme::font(13, content_.childCount >= 1 ? QFont::DemiBold : QFont::Normal));
    const QFontMetrics badgeMetrics(Theme::font(11));
    const int top = (height() - summaryHeight()) / 2;
    const int badge = mainTaskLabel().isEmpty() ? 0 : badgeMetrics.horizontalAdvance(mainTaskLabel()) + titleSpacing;
    // The title's room leaves space for the badge, the glyph and one gap, as paintEvent does, and
    // is clamped at zero.
    const int titleRoom = std::max(0, textRight() - textLeft() - badge - statusIcon_->width() - titleSpacing);
    const int title = std::min(titleMetrics.horizontalAdvance(content_.thread.title), titleRoom);
    // The glyph follows the title, a 6 px gap and the badge: with textLeft 42, a title 100 px wide
    // and a badge of 30 + 6, it lands at 42 + 100 + 6 + 36 = 184, centred on the title line.
    statusIcon_->move(textLeft() + title + titleSpacing + badge,
                      top + (titleMetrics.height() - statusIcon_->height()) / 2);
}

void DesktopThreadRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A row with nothing to open reads as dimmed, as a disabled button does.
    if (!isEnabled()) painter.setOpacity(0.5);
    const QFont titleFont = Theme::font(13, content_.childCount >= 1 ? QFont::DemiBold : QFont::Normal);
    const QFont badgeFont = Theme::font(11);
    const QFont subtitleFont = Theme::font(12);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics badgeMetrics(badgeFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int left = textLeft();
    const int room = std::max(0, textRight() - left);
    const int top = (height() - summaryHeight()) / 2;

    const QString badge = mainTaskLabel();
    const int badgeWidth = badge.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(badge) + titleSpacing;
    // Only a head row with a glyph takes glyph room from the title; a child's glyph sits to the
    // left of the text.
    const int iconWidth = isHead() && statusIcon_ ? statusIcon_->width() + titleSpacing : 0;
    const int titleRoom = std::max(0, room - badgeWidth - iconWidth);
    // The title is cut with an ellipsis to the room left after the badge and glyph, and its drawn
    // width places the badge right after it.
    const QString title = titleMetrics.elidedText(content_.thread.title, Qt::ElideRight, titleRoom);
    const int titleWidth = titleMetrics.horizontalAdvance(title);
    painter.setFont(titleFont);
    // A running thread's title is drawn in primary text, any other in secondary text.
    painter.setPen(content_.thread.isRunning() ? theme_.primaryText() : theme_.secondaryText());
    painter.drawText(QRect(left, top, titleRoom, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!badge.isEmpty()) {
        painter.setFont(badgeFont);
        painter.setPen(theme_.tertiaryText());
        painter.drawText(QRect(left + titleWidth + titleSpacing, top, badgeWidth, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, badge);
    }
    painter.setFont(subtitleFont);
    painter.setPen(theme_.tertiaryText());
    // The subtitle takes the whole text width, 2 px below the title line, and is fitted to that
    // width by shownSubtitle.
    painter.drawText(QRect(left, top + titleMetrics.height() + 2, room, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownSubtitle());
    // The chevron sits at the right edge inside the padding, centred vertically, in the 20 by 20
    // frame that textRight leaves room for.
    Symbols::draw(painter, Symbol::chevronRight,
                  QRectF(width() - horizontalPadding - chevronFrame.width(), (height() - chevronFrame.height()) / 2.0,
                         chevronFrame.width(), chevronFrame.height()),
                  11, theme_.tertiaryText());
}
