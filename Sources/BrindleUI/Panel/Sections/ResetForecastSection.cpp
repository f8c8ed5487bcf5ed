/*
 * Shows the next reset announcement from the model's calendar as a card, over a row holding the
 * sync status and two links. reload hands the card the feed's upcoming announcement and the
 * current time, then rewrites the sync label's text, colour and help. The card works out its
 * height for a given width with the same wrapping, paddings and line limits that its paintEvent
 * draws with, so measuring and painting agree. Clicking the card emits resetAnnouncementRequested;
 * the links emit linkRequested with the calendar address or the source account's page.
 */
#include "BrindleUI/Panel/Sections/ResetForecastSection.h"

#include "BrindleUI/Panel/Sections/SectionColors.h"
#include "BrindleUI/Panel/Sections/SectionTextButton.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// These paddings and spacings are read by both heightForWidth and paintEvent, so a change to one
// keeps the two in step.
constexpr int cardHorizontalPadding = 10;
constexpr int cardVerticalPadding = 8;
constexpr int cardSpacing = 5;
constexpr int titleSpacing = 7;
// The card's width when it is asked before it has one: the panel less the section's padding.
constexpr int defaultCardWidth = PanelTheme::panelWidth - 2 * PanelTheme::sectionHorizontalPadding;

// `text` broken into lines of at most `width`, no more than `maxLines` (0: any number), the last
// one shown cut off with an ellipsis when the text goes on.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines = 0) {
    QStringList lines;
    // Empty text gives no lines, so the caller adds no spacing for it.
    if (text.isEmpty()) return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside the word instead of running past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // At least 1, so a zero or negative width still lays out lines.
        line.setLineWidth(std::max(1, width));
        // On the last allowed line, everything left from here is collapsed to one line and elided.
        // With maxLines 2, the first line is wrapped as usual and the second holds the rest, cut
        // off with an ellipsis.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the spaces left at each wrap point.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString socialNetworkName() { return QStringLiteral("X"); }

// The account whose posts the calendar cites, on the first accepted host; none when the build
// names no account.
std::optional<QUrl> sourceAccountPage(const ResetCalendarSettings &settings) {
    // With no account or no hosts there is no page, and the source link stays hidden.
    if (settings.socialAccount.isEmpty() || settings.socialHosts.isEmpty()) return std::nullopt;
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    page.setHost(settings.socialHosts.first());
    page.setPath(u'/' + settings.socialAccount);
    // A URL that fails validation is also treated as no page.
    return page.isValid() ? std::optional(page) : std::nullopt;
}

} // namespace

namespace ResetForecastTexts {

// The kind is checked before the status: a reset credit is orange even when confirmed, and only
// other confirmed events are green.
QColor accent(const CodexResetEvent &event, const PanelTheme &theme) {
    if (event.type == CodexResetEventKind::resetCredit) return theme.orange();
    if (event.status == CodexResetEventStatus::confirmed) return SectionColors::green(theme);
    return theme.accent();
}

} // namespace ResetForecastTexts

ResetCalendarCard::ResetCalendarCard(AppText text, PanelTheme theme, QWidget *parent)
    : HelpButton(parent), text_(text), theme_(theme) {
    setObjectName(QStringLiteral("resetCalendarCard"));
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the layout ask for the card's height at its real width rather than at
    // the default one.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Starts in the empty state: disabled, no tooltip, and the no-announcements name.
    setEvent(std::nullopt, Date{});
}

void ResetCalendarCard::setEvent(const std::optional<CodexResetEvent> &event, Date now) {
    event_ = event;
    now_ = now;
    if (!event_) {
        setEnabled(false);
        setToolTip(QString());
        setAccessibleName(ResetForecastTexts::noAnnouncements(text_.language));
    } else {
        const std::optional<CodexResetPost> post = event_->latestPost();
        // The card is clickable only when the latest post has a source URL; a disabled button
        // emits no clicked.
        setEnabled(post && post->sourceURL());
        const QString detail = event_->detailText(now_, text_.language);
        setToolTip(detail + u'\n' + ResetForecastTexts::viewSourceHint(text_.language));
        setAccessibleName(detail);
    }
    // The height depends on the texts, so the layout has to measure again.
    updateGeometry();
    update();
}

QColor ResetCalendarCard::accent() const {
    return event_ ? ResetForecastTexts::accent(*event_, theme_) : theme_.accent();
}

QString ResetCalendarCard::postText() const {
    const std::optional<CodexResetPost> post = event_ ? event_->latestPost() : std::nullopt;
    if (!post) return QString();
    // English shows the post's original text; any other language shows `text`.
    return text_.isEnglish() ? post->originalText : post->text;
}

QSize ResetCalendarCard::sizeHint() const { return {defaultCardWidth, heightForWidth(defaultCardWidth)}; }

int ResetCalendarCard::heightForWidth(int width) const {
    const QFontMetrics small(Theme::font(12));
    // With no event the card is one small line, but never shorter than the 14-point symbol.
    if (!event_) return std::max(small.height(), 14);
    const int inner = width - 2 * cardHorizontalPadding;
    const int title = std::max(QFontMetrics(Theme::font(13, QFont::Medium)).height(), small.height());
    int height =
        2 * cardVerticalPadding + title + cardSpacing +
        int(wrappedLines(event_->timeText(now_, text_.language), Theme::font(12), inner).size()) * small.height();
    // The same two-line limit as paintEvent, so the measured height matches what is drawn.
    const QStringList post = wrappedLines(postText(), Theme::font(12), inner, 2);
    if (!post.isEmpty()) height += cardSpacing + int(post.size()) * small.height();
    return height;
}

bool ResetCalendarCard::event(QEvent *event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        // Hover only changes the fill's strength; the event still goes on to HelpButton.
        hovered_ = event->type() == QEvent::HoverEnter;
        update();
    }
    return HelpButton::event(event);
}

void ResetCalendarCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont small = Theme::font(12);
    const QFontMetrics smallMetrics(small);
    if (!event_) {
        // The symbol is centred vertically in the first 14 points, and the text starts at 20, just
        // past it.
        const QRectF symbol(0, (height() - 14) / 2.0, 14, 14);
        Symbols::draw(painter, Symbol::radiowaves, symbol, 12, theme_.secondaryText());
        painter.setFont(small);
        painter.setPen(theme_.secondaryText());
        const QRect box(20, 0, std::max(0, width() - 20), height());
        painter.drawText(
            box, Qt::AlignLeft | Qt::AlignVCenter,
            smallMetrics.elidedText(ResetForecastTexts::noAnnouncements(text_.language), Qt::ElideRight, box.width()));
        return;
    }
    const QColor color = accent();
    painter.setPen(Qt::NoPen);
    // The fill is the accent faded to 0.14 while hovered and to 0.08 otherwise.
    painter.setBrush(SectionColors::faded(color, hovered_ ? 0.14 : 0.08));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);

    const int left = cardHorizontalPadding;
    const int inner = width() - 2 * cardHorizontalPadding;
    int top = cardVerticalPadding;
    const QFont kindFont = Theme::font(13, QFont::Medium);
    const QFont statusFont = Theme::font(12, QFont::Medium);
    const int titleHeight = std::max(QFontMetrics(kindFont).height(), smallMetrics.height());
    // A reset credit gets the ticket symbol and any other kind the clockwise arrow, centred in the
    // title row.
    Symbols::draw(painter, event_->type == CodexResetEventKind::resetCredit ? Symbol::ticket : Symbol::arrowClockwise,
                  QRectF(left, top + (titleHeight - 14) / 2.0, 14, 14), 12, color);
    const QString status = event_->statusText(now_, text_.language);
    // The status is measured first, because the kind's room is whatever it leaves.
    const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(status);
    painter.setFont(statusFont);
    painter.setPen(color);
    painter.drawText(QRect(left + inner - statusWidth, top, statusWidth, titleHeight),
                     Qt::AlignRight | Qt::AlignVCenter, status);
    const int kindLeft = left + 14 + titleSpacing;
    // At width 300, inner is 280 and kindLeft is 10 + 14 + 7 = 31; a 60-point status leaves 10 +
    // 280 - 60 - 7 - 31 = 192. A negative result is clamped to 0.
    const int kindRoom = std::max(0, left + inner - statusWidth - titleSpacing - kindLeft);
    painter.setFont(kindFont);
    painter.setPen(theme_.primaryText());
    painter.drawText(QRect(kindLeft, top, kindRoom, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(kindFont).elidedText(event_->kindText(text_.language), Qt::ElideRight, kindRoom));
    top += titleHeight + cardSpacing;

    painter.setFont(small);
    painter.setPen(theme_.secondaryText());
    // The time text takes as many lines as it needs, as in heightForWidth.
    for (const QString &line : wrappedLines(event_->timeText(now_, text_.language), small, inner)) {
        painter.drawText(QRect(left, top, inner, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += smallMetrics.height();
    }
    const QStringList post = wrappedLines(postText(), small, inner, 2);
    // The extra spacing appears only when there is a post to show.
    if (!post.isEmpty()) top += cardSpacing;
    for (const QString &line : post) {
        painter.drawText(QRect(left, top, inner, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += smallMetrics.height();
    }
}

ResetForecastSection::ResetForecastSection(StatusPanelModel &model, AppText text, SurfaceActions &actions,
                                           PanelTheme theme, QWidget *parent)
    : PanelSectionWidget(parent), model_(model), text_(text), actions_(actions), theme_(theme),
      card_(new ResetCalendarCard(text, theme, this)),
      syncLabel_(new SectionTextButton(QString(), 12, theme.secondaryText(), this)),
      calendarLink_(
          new SectionTextButton(ResetForecastTexts::calendarLink(text.language), 12, theme.secondaryText(), this)),
      sourceLink_(new SectionTextButton(QString(), 12, theme.secondaryText(), this)) {
    setObjectName(QStringLiteral("resetForecastSection"));
    connect(card_, &QAbstractButton::clicked, this, [this] { Q_EMIT actions_.resetAnnouncementRequested(); });
    syncLabel_->setObjectName(QStringLiteral("resetSyncLabel"));
    // The sync label acts as text only, so it takes no keyboard focus.
    syncLabel_->setFocusPolicy(Qt::NoFocus);
    calendarLink_->setObjectName(QStringLiteral("resetCalendarLink"));
    calendarLink_->setToolTip(ResetForecastTexts::calendarLinkHelp(text_.language));
    connect(calendarLink_, &QAbstractButton::clicked, this,
            [this] { Q_EMIT actions_.linkRequested(CodexResetFeed::calendarURL()); });
    const ResetCalendarSettings &settings = ResetCalendarSettings::standard();
    const std::optional<QUrl> accountPage = sourceAccountPage(settings);
    sourceLink_->setObjectName(QStringLiteral("resetSourceLink"));
    // The label is set even when the link is hidden.
    sourceLink_->setLabel(u'@' + settings.socialAccount + QStringLiteral(" · ") + socialNetworkName());
    sourceLink_->setToolTip(
        ResetForecastTexts::sourceAccountHelp(settings.socialAccount, socialNetworkName(), text_.language));
    sourceLink_->setVisible(accountPage.has_value());
    // The page is captured by value; when there is none, a click emits nothing.
    connect(sourceLink_, &QAbstractButton::clicked, this, [this, accountPage] {
        if (accountPage) Q_EMIT actions_.linkRequested(*accountPage);
    });

    auto *syncRow = new QHBoxLayout;
    syncRow->setContentsMargins(0, 0, 0, 0);
    syncRow->setSpacing(9);
    syncRow->addWidget(syncLabel_);
    // The stretch keeps the sync label at the left and pushes both links to the right.
    syncRow->addStretch(1);
    syncRow->addWidget(calendarLink_);
    syncRow->addWidget(sourceLink_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(PanelTheme::sectionHorizontalPadding, 0, PanelTheme::sectionHorizontalPadding, 13);
    layout->setSpacing(7);
    layout->addWidget(card_);
    layout->addLayout(syncRow);
    reload();
}

void ResetForecastSection::reload() {
    const std::optional<CodexResetCache> &calendar = model_.resetCalendar();
    const Date now = model_.now();
    // Without a calendar the card gets no event and shows its empty state.
    card_->setEvent(calendar ? calendar->feed.upcomingAnnouncement(now) : std::nullopt, now);
    syncLabel_->setLabel(ResetForecastTexts::syncText(calendar, model_.resetSyncFailed(), now, text_));
    // A warning shows in orange; otherwise the label keeps the secondary text colour.
    syncLabel_->setColor(ResetForecastTexts::syncTextIsWarning(calendar, model_.resetSyncFailed(), now)
                             ? theme_.orange()
                             : theme_.secondaryText());
    syncLabel_->setToolTip(ResetForecastTexts::syncDetail(calendar, text_));
}
