/*
 * Shows the sessions from model_.claudeSessions() as SessionRows inside a SectionScrollArea, under
 * a ListSection header with a clear button and a count of running desktop sessions. The
 * ClaudeSessionRows functions supply each row's subtitle and the badge count. reload keeps the
 * list it last built in shown_: when the model's list equals it, the rows stay and only their
 * lines are rewritten; otherwise every row is replaced, in the model's order. Each row owns a copy
 * of its session, which its icon drawing and its click both use.
 */
#include "BrindleUI/Panel/Sections/ClaudeSessionSection.h"

#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/Sections/SectionColors.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"
#include "BrindleUI/Panel/Sections/SectionScrollArea.h"
#include "BrindleUI/Panel/Sections/SectionTimeText.h"
#include "BrindleUI/Panel/Sections/SessionRow.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ClaudeSessionRows {

// A terminal session returns early with just its process id and terminal; a desktop session gets
// its status, its last activity as a short time and, when folderName is set, the folder, joined by
// " · ".
QString subtitle(const ClaudeCodeSession &session, const AppText &text, const QTimeZone &timeZone) {
    if (const auto *terminal = std::get_if<ClaudeCodeSession::TerminalOrigin>(&session.origin))
        return text.cliOccupied(terminal->process.pid, terminal->process.tty);
    QStringList parts{
        TaskTrackingTexts::claudeSessionStatus(session.status, text.language),
        text.codexClientLastActive(SectionTimeText::shortTime(session.lastActiveAt, text.language, timeZone))};
    if (session.folderName) parts << *session.folderName;
    return parts.join(QStringLiteral(" · "));
}

// Counts sessions that are both desktop sessions and running; waiting or completed ones do not
// count.
qsizetype runningDesktopCount(const QList<ClaudeCodeSession> &sessions) {
    return std::count_if(sessions.cbegin(), sessions.cend(), [](const ClaudeCodeSession &session) {
        return session.isDesktop() && session.status == ClaudeCodeSession::Status::running;
    });
}

} // namespace ClaudeSessionRows

namespace {

void drawIcon(QPainter &painter, QRectF box, const ClaudeCodeSession &session, const PanelTheme &theme) {
    if (!session.isDesktop()) {
        Symbols::draw(painter, Symbol::terminalFill, box, 12, theme.orange());
        return;
    }
    QColor color = theme.accent();
    if (session.status == ClaudeCodeSession::Status::waiting) color = theme.orange();
    if (session.status == ClaudeCodeSession::Status::completed) color = SectionColors::green(theme);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(box.center(), 3.5, 3.5);
}

} // namespace

// The clear button is 24 by 24 with a 12-point eraser symbol.
ClaudeSessionSection::ClaudeSessionSection(StatusPanelModel &model, AppText text, SurfaceActions &actions,
                                           PanelTheme theme, QTimeZone timeZone, QWidget *parent)
    : ListSection(TaskTrackingTexts::claudeSessions(text.language), theme, parent), model_(model), text_(text),
      actions_(actions), theme_(theme), timeZone_(std::move(timeZone)),
      clearButton_(new SectionIconButton(Symbol::eraser, 12, theme.accent(), QSize(24, 24), this)),
      scrollArea_(new SectionScrollArea(theme, this)) {
    setObjectName(QStringLiteral("claudeSessionSection"));
    const QString clearHelp = TaskTrackingTexts::clearCompleted(text_.language);
    clearButton_->setObjectName(QStringLiteral("clearClaudeSessionsButton"));
    clearButton_->setToolTip(clearHelp);
    clearButton_->setAccessibleName(clearHelp);
    // The same callback as the task list's clear button: while this list is on show Claude is
    // the selected provider, and that is how the application tells the two apart.
    addClearButton(clearButton_, [this] { Q_EMIT actions_.clearCompletedTasksRequested(); });
    column()->addWidget(scrollArea_);
    reload();
}

void ClaudeSessionSection::reload() {
    const QList<ClaudeCodeSession> &sessions = model_.claudeSessions();
    // The clear button's enabled state is refreshed on every reload, before the fast path below
    // can return.
    setClearEnabled(model_.canClearClaudeSessions());
    const qsizetype running = ClaudeSessionRows::runningDesktopCount(sessions);
    // The badge text stays empty until at least one desktop session is running.
    header()->setBadge(running >= 1 ? text_.runningTaskCount(running) : QString(), 11);
    // An empty list never takes this path, but rebuilding from an empty list only removes no rows
    // and refits the scroll area.
    if (!rows_.isEmpty() && sessions == shown_) {
        // The same sessions: only the times of day may read differently.
        for (qsizetype i = 0; i < rows_.size(); ++i)
            rows_.at(i)->setLines(shown_.at(i).title, ClaudeSessionRows::subtitle(shown_.at(i), text_, timeZone_));
        return;
    }
    // shown_ is stored before rows are built, so rows_ and shown_ line up by index for the fast
    // path above.
    shown_ = sessions;
    // Later, not now: a row may be inside the click that changed the list.
    for (SessionRow *row : std::as_const(rows_)) {
        scrollArea_->rowsLayout()->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const ClaudeCodeSession &session : std::as_const(shown_)) {
        SessionRow::Look look;
        look.verticalPadding = 5;
        look.iconFrame = QSize(18, 24);
        look.hasGround = true;
        look.groundInset = QMargins(8, 3, 8, 3);
        // Captures a copy of the session, so the icon keeps the status the row was built with
        // until the next rebuild.
        look.drawIcon = [session, theme = theme_](QPainter &painter, QRectF box) {
            drawIcon(painter, box, session, theme);
        };
        auto *row = new SessionRow(std::move(look), theme_, scrollArea_->content());
        row->setObjectName(QStringLiteral("claudeSessionRow"));
        row->setLines(session.title, ClaudeSessionRows::subtitle(session, text_, timeZone_));
        row->setToolTip(session.isDesktop() ? TaskTrackingTexts::openInClaude(text_.language)
                                            : TaskTrackingTexts::locateCLITerminal(text_.language));
        row->setAccessibleName(session.title);
        // Emits a copy of the session taken when the row was built, not a lookup into the current
        // list.
        connect(row, &QAbstractButton::clicked, this,
                [this, session] { Q_EMIT actions_.claudeSessionRequested(session); });
        scrollArea_->rowsLayout()->addWidget(row);
        // At once rather than on the next turn, so that the list measures it now.
        row->show();
        rows_ << row;
    }
    // Called after all rows are added and shown, so the scroll area's size follows the new rows.
    scrollArea_->fitToContent();
}
