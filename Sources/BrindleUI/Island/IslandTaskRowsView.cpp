/*
 * A widget that draws the island's rows and turns presses into actions. Every paint, press,
 * context menu and control sync recomputes the rows from the model, and row i always occupies
 * rowRect(i), at i × rowHeight across the full width. syncControls publishes one control per row,
 * plus one per disclosure, through controls_ between begin and end. pressRow runs the row's action
 * through the surface actions. When the application reports an action unavailable, the row id is
 * recorded in unavailableRows_, so both the control's description and the painted status word say
 * so until the model next changes, which clears the set.
 */
#include "BrindleUI/Island/IslandTaskRowsView.h"

#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Island/IslandControl.h"
#include "BrindleUI/Island/IslandInk.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using namespace IslandTaskRows;
using namespace IslandInk;

namespace {

// Any value that normalizedUUID accepts counts, whatever its letter case or surrounding
// whitespace.
bool isUUID(const std::optional<QString> &value) { return normalizedUUID(value).has_value(); }

bool isOpenable(const CodexDesktopThreadSnapshot &thread) {
    // A subagent thread is opened through its parent's id, and any other thread through its own
    // id.
    return thread.source == CodexDesktopThreadSource::subagent ? isUUID(thread.parentThreadID) : isUUID(thread.id);
}

// unknown, and any value outside the listed cases, fall through to orange.
QColor desktopColor(CodexDesktopThreadStatus status) {
    switch (status) {
    case CodexDesktopThreadStatus::running:
        return systemAccent();
    case CodexDesktopThreadStatus::ended:
        return green();
    case CodexDesktopThreadStatus::unknown:
        break;
    }
    return orange();
}

// interrupted, and any unlisted value, is gray.
QColor taskColor(TaskExecutionStatus status) {
    switch (status) {
    case TaskExecutionStatus::running:
        return systemAccent();
    case TaskExecutionStatus::done:
        return green();
    case TaskExecutionStatus::failed:
        return orange();
    case TaskExecutionStatus::interrupted:
        break;
    }
    return gray();
}

// completed, and any unlisted value, is green.
QColor claudeColor(ClaudeCodeSession::Status status) {
    switch (status) {
    case ClaudeCodeSession::Status::running:
        return systemAccent();
    case ClaudeCodeSession::Status::waiting:
        return orange();
    case ClaudeCodeSession::Status::completed:
        break;
    }
    return green();
}

} // namespace

IslandTaskRowsView::IslandTaskRowsView(StatusPanelModel &model, AppText text, SurfaceActions &actions, QWidget *parent)
    : QWidget(parent), model_(model), text_(text), actions_(actions) {
    setObjectName(QStringLiteral("islandTaskRows"));
    // Clearing here means an unavailable mark lasts only until the next model change.
    connect(&model_, &StatusPanelModel::changed, this, [this] {
        unavailableRows_.clear();
        syncControls();
        update();
    });
}

// Row rectangles take the widget's width, so the controls are rebuilt on every resize.
void IslandTaskRowsView::resizeEvent(QResizeEvent *event) {
    syncControls();
    QWidget::resizeEvent(event);
}

void IslandTaskRowsView::syncControls() {
    const auto rows = IslandTaskRows::rows(model_);
    const QString occupied = TaskTrackingTexts::cliTerminalOccupied(text_.language);
    const QString locate = TaskTrackingTexts::locateCLITerminal(text_.language);
    // The title and the status word are joined with a full-width comma into one accessible name.
    const auto joined = [](const QString &title, const QString &word) { return title + QStringLiteral("，") + word; };
    // Every control for this pass is put between begin and end.
    controls_.begin();
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QString key = QStringLiteral("islandRow:") + row.id;
        const QRectF whole = rowRect(i);
        // The open area of a row with a disclosure starts right of it.
        const QRectF body = showsDisclosure(row) ? whole.adjusted(26, 0, 0, 0) : whole;
        IslandControl::Face face{body, {}, {}, {}, {}, {}};
        // The press uses the row's centre, which lies right of the disclosure square, so it takes
        // the row's action rather than toggling the group.
        const auto press = [this, row, i] { pressRow(row, rowRect(i).center(), i); };
        if (const auto *task = std::get_if<TaskRow>(&row.kind)) {
            const auto &t = task->task;
            const QString title =
                t.taskName.value_or(TaskTrackingTexts::unnamedTask(t.isBackgroundTask, text_.language));
            face.name = joined(title, TaskTrackingTexts::taskStatus(t.status, text_.language));
            // Only a task with a valid session UUID is pressable; any other task gets an
            // explanatory description and no press.
            if (normalizedUUID(t.sessionUUID)) {
                face.help = TaskTrackingTexts::resumeTask(text_.language);
                face.press = press;
            } else {
                face.description = TaskTrackingTexts::noResumableSession(text_.language);
            }
        } else if (const auto *desktop = std::get_if<DesktopRow>(&row.kind)) {
            const auto status = desktop->aggregateStatus.value_or(desktop->thread.status);
            face.name = joined(desktop->thread.title, TaskTrackingTexts::desktopThreadStatus(status, text_.language));
            // A thread that cannot be opened stays listed but is disabled, and its help text
            // explains why.
            const bool openable = isOpenable(desktop->thread);
            face.help = !openable ? TaskTrackingTexts::noConversationAvailable(text_.language)
                                  : TaskTrackingTexts::openConversation(
                                        desktop->thread.source == CodexDesktopThreadSource::subagent, text_.language);
            face.enabled = openable;
            if (openable) face.press = press;
        } else if (std::holds_alternative<MissingParentRow>(row.kind)) {
            // A missing-parent row gets only a name; it has no press or help of its own.
            face.name = TaskTrackingTexts::parentConversationUnavailable(text_.language);
        } else if (const auto *cli = std::get_if<CLIRow>(&row.kind)) {
            face.name = cli->title;
            face.help = locate;
            face.description = occupied;
            face.press = press;
        } else if (const auto *claude = std::get_if<ClaudeRow>(&row.kind)) {
            const auto &session = claude->session;
            // A terminal Claude session shows the occupied word instead of a status.
            const QString word = !session.isDesktop()
                                     ? occupied
                                     : TaskTrackingTexts::claudeSessionStatus(session.status, text_.language);
            face.name = joined(session.title, word);
            face.help = session.isDesktop() ? TaskTrackingTexts::openInClaude(text_.language) : locate;
            // A non-empty folder name is appended to the help text after a dot separator.
            if (session.folderName && !session.folderName->isEmpty())
                face.help += QStringLiteral(" · ") + *session.folderName;
            face.press = press;
        }
        // The unavailable note replaces any description set above.
        if (unavailableRows_.contains(row.id)) face.description = TaskTrackingTexts::unavailable(text_.language);
        controls_.put(key, std::move(face));

        if (showsDisclosure(row)) {
            // A missing-parent row uses its group's id and a root row uses its thread's id. The
            // same id is toggled here and checked in paintRow and pressRow.
            const QString group = std::holds_alternative<MissingParentRow>(row.kind)
                                      ? std::get<MissingParentRow>(row.kind).group.id()
                                      : std::get<DesktopRow>(row.kind).thread.id;
            const bool open = model_.expandedDesktopThreadGroupIDs().contains(group);
            const QString help = TaskTrackingTexts::subtasks(open, text_.language);
            controls_.put(
                QStringLiteral("islandDisclosure:") + group,
                {disclosureRect(i), help, help, {}, {}, [this, group] { model_.toggleDesktopThreadGroup(group); }});
        }
    }
    controls_.end();
}

void IslandTaskRowsView::setContentOpacity(double opacity) {
    // An unchanged opacity causes no repaint.
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

QRectF IslandTaskRowsView::rowRect(int index) const { return QRectF(0, index * rowHeight, width(), rowHeight); }

// An 18 × 18 square, 4 points from the left and vertically centred; paintRow draws its badge in
// the same square.
QRectF IslandTaskRowsView::disclosureRect(int index) const {
    const QRectF row = rowRect(index);
    return QRectF(row.left() + 4, row.center().y() - 9, 18, 18);
}

void IslandTaskRowsView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity_);
    const auto rows = IslandTaskRows::rows(model_);
    // Only the rows the scroll area shows are drawn.
    const QRect exposed = event->rect();
    // The first row is taken from the exposed top. For example, a top of 70 gives row 2, since 70
    // / 34 ≈ 2.06. The loop ends at the first row starting past the exposed bottom; the + 1 is
    // needed because QRect::bottom is inclusive.
    for (int i = std::max(0, int(exposed.top() / rowHeight)); i < rows.size() && i * rowHeight < exposed.bottom() + 1;
         ++i)
        paintRow(painter, rowRect(i), rows[i]);
}

void IslandTaskRowsView::paintRow(QPainter &painter, const QRectF &rect, const Row &row) const {
    // A 1-point separator is drawn along the row's bottom edge.
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), white(0.07));
    const QRectF badge(rect.left() + 4, rect.center().y() - 9, 18, 18);
    const QFont titleFont = Theme::font(13);
    const QFont wordFont = Theme::font(11, QFont::Medium);
    QString title, subtitle, word;
    QColor wordColor;
    int depth = 0;
    const auto relative = [&](Date date) { return IslandTaskRows::relativeTime(model_, date, text_); };
    const auto statusBadge = [&](QColor color, bool running) {
        paintDot(painter, badge.center(), 5, color);
        // A running row gets a second, white dot drawn over the coloured one.
        if (running) paintDot(painter, badge.center(), 6, Qt::white);
    };
    // An ended or unknown status: a white mark on a disc of the status colour, large enough that
    // the colour and the mark both read.
    const auto markBadge = [&](QColor color, Symbol mark) {
        paintDot(painter, badge.center(), 14, color);
        Symbols::draw(painter, mark, badge, 9, Qt::white);
    };
    // On a foldable row this badge replaces the status badge; it is filled with the status colour,
    // and its chevron shows whether the group is open.
    const auto disclosure = [&](const QString &id, QColor color) {
        paintDot(painter, badge.center(), 18, color);
        const bool open = model_.expandedDesktopThreadGroupIDs().contains(id);
        Symbols::draw(painter, open ? Symbol::chevronDown : Symbol::chevronRight, badge, 10, Qt::white);
    };
    const auto terminalBadge = [&] {
        QColor color = orange();
        color.setAlphaF(0.95f);
        paintDot(painter, badge.center(), 18, color);
        Symbols::draw(painter, Symbol::terminalFill, badge, 11, Qt::white);
    };
    const QString occupied = TaskTrackingTexts::cliTerminalOccupied(text_.language);
    QColor occupiedColor = orange();
    occupiedColor.setAlphaF(0.9f);

    if (const auto *task = std::get_if<TaskRow>(&row.kind)) {
        const auto &t = task->task;
        title = t.taskName.value_or(TaskTrackingTexts::unnamedTask(t.isBackgroundTask, text_.language));
        subtitle = relative(t.startedAt);
        word = TaskTrackingTexts::taskStatus(t.status, text_.language);
        wordColor = taskColor(t.status);
        statusBadge(wordColor, false);
    } else if (const auto *desktop = std::get_if<DesktopRow>(&row.kind)) {
        // A root row shows its aggregate status, and any other row shows its own thread's status.
        const auto status = desktop->aggregateStatus.value_or(desktop->thread.status);
        wordColor = desktopColor(status);
        word = TaskTrackingTexts::desktopThreadStatus(status, text_.language);
        title = desktop->thread.title;
        subtitle = relative(desktop->thread.lastActiveAt);
        depth = desktop->depth;
        // The badge is chosen in order: a disclosure first, then a running dot, then a checkmark
        // for ended or a question mark for anything else.
        if (showsDisclosure(row)) {
            disclosure(desktop->thread.id, wordColor);
        } else if (status == CodexDesktopThreadStatus::running) {
            statusBadge(wordColor, true);
        } else {
            markBadge(wordColor, status == CodexDesktopThreadStatus::ended ? Symbol::checkmark : Symbol::questionmark);
        }
    } else if (const auto *missing = std::get_if<MissingParentRow>(&row.kind)) {
        title = TaskTrackingTexts::parentConversationUnavailable(text_.language);
        word = TaskTrackingTexts::desktopThreadStatus(CodexDesktopThreadStatus::unknown, text_.language);
        wordColor = orange();
        if (showsDisclosure(row)) {
            disclosure(missing->group.id(), orange());
        } else {
            markBadge(orange(), Symbol::questionmark);
        }
    } else if (const auto *cli = std::get_if<CLIRow>(&row.kind)) {
        title = cli->title;
        word = occupied;
        wordColor = occupiedColor;
        terminalBadge();
    } else if (const auto *claude = std::get_if<ClaudeRow>(&row.kind)) {
        const auto &s = claude->session;
        title = s.title;
        // A terminal session shows no time, only the terminal badge and the occupied word.
        if (!s.isDesktop()) {
            terminalBadge();
            word = occupied;
            wordColor = occupiedColor;
        } else {
            subtitle = relative(s.lastActiveAt);
            wordColor = claudeColor(s.status);
            word = TaskTrackingTexts::claudeSessionStatus(s.status, text_.language);
            if (s.status == ClaudeCodeSession::Status::completed)
                markBadge(wordColor, Symbol::checkmark);
            else
                statusBadge(wordColor, s.status == ClaudeCodeSession::Status::running);
        }
    }
    if (unavailableRows_.contains(row.id)) {
        // The application could not do what the row asked: say so instead of staying silent.
        word = TaskTrackingTexts::unavailable(text_.language);
        wordColor = orange();
    }
    // The status word is right-aligned 4 points from the row's right edge.
    const double wordWidth = textWidth(word, wordFont);
    const QRectF wordRect(rect.right() - 4 - wordWidth, rect.top(), wordWidth + 1, rect.height());
    drawText(painter, wordRect, word, wordFont, wordColor);
    // The title starts 8 points after the badge and is indented 12 points per depth level. For
    // example, at depth 2: 22 + 8 + 24 = 54.
    double x = badge.right() + 8 + depth * 12;
    const double titleRoom = wordRect.left() - 8 - x;
    const QFont subFont = Theme::font(11);
    const double subWidth = subtitle.isEmpty() ? 0 : textWidth(subtitle, subFont) + 8;
    // The title takes its natural width, but no more than the room left after the subtitle, and
    // never less than 0. The subtitle follows 8 points after the title.
    const double titleWidth = std::min(textWidth(title, titleFont) + 1, std::max(titleRoom - subWidth, 0.0));
    drawText(painter, QRectF(x, rect.top(), titleWidth, rect.height()), title, titleFont, Qt::white);
    if (!subtitle.isEmpty())
        drawText(painter, QRectF(x + titleWidth + 8, rect.top(), subWidth, rect.height()), subtitle, subFont,
                 white(0.42));
}

void IslandTaskRowsView::pressRow(const Row &row, QPointF point, int index) {
    // Only a mouse press can land in the disclosure square; a hit there toggles the group and runs
    // no action.
    if (showsDisclosure(row) && disclosureRect(index).contains(point)) {
        const QString id = std::holds_alternative<MissingParentRow>(row.kind)
                               ? std::get<MissingParentRow>(row.kind).group.id()
                               : std::get<DesktopRow>(row.kind).thread.id;
        model_.toggleDesktopThreadGroup(id);
        return;
    }
    bool unavailable = false;
    if (const auto *task = std::get_if<TaskRow>(&row.kind)) {
        const auto id = normalizedUUID(task->task.sessionUUID);
        // A task without a valid UUID does nothing when pressed.
        if (!id) return;
        unavailable = actions_.resumeTaskSession(*id, false) == TaskResumeActionResult::unavailable;
    } else if (const auto *desktop = std::get_if<DesktopRow>(&row.kind)) {
        if (!isOpenable(desktop->thread)) return;
        unavailable = actions_.openCodexThread(desktop->thread) == CodexThreadOpenActionResult::unavailable;
    } else if (const auto *cli = std::get_if<CLIRow>(&row.kind)) {
        unavailable =
            actions_.openCLIProcess(cli->sessionID, cli->process) == CodexCLIProcessOpenActionResult::unavailable;
    } else if (const auto *claude = std::get_if<ClaudeRow>(&row.kind)) {
        // A Claude press only emits a signal and returns no result, so it is never marked
        // unavailable.
        Q_EMIT actions_.claudeSessionRequested(claude->session);
    }
    if (unavailable) {
        // The controls are resynced so the description shows the note, and the row is repainted so
        // the word shows it too.
        unavailableRows_.insert(row.id);
        syncControls();
        update();
    }
}

void IslandTaskRowsView::mousePressEvent(QMouseEvent *event) {
    // Buttons other than the left one go to the base class.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const auto rows = IslandTaskRows::rows(model_);
    const int index = int(event->position().y() / rowHeight);
    if (index >= 0 && index < rows.size()) pressRow(rows[index], event->position(), index);
}

void IslandTaskRowsView::contextMenuEvent(QContextMenuEvent *event) {
    const auto rows = IslandTaskRows::rows(model_);
    const int index = int(event->pos().y() / rowHeight);
    if (index < 0 || index >= rows.size()) return;
    // Only task rows have a context menu.
    const auto *task = std::get_if<TaskRow>(&rows[index].kind);
    if (!task) return;
    // The snapshot is copied so the archive lambda still holds it after the rows list is gone.
    const TaskStatusSnapshot snapshot = task->task;
    const auto id = normalizedUUID(snapshot.sessionUUID);
    QMenu menu(this);
    QAction *resume = menu.addAction(TaskTrackingTexts::resumeTask(text_.language), this,
                                     [this, id] { actions_.resumeTaskSession(id.value_or(QString()), false); });
    QAction *copy = menu.addAction(TaskTrackingTexts::copyResumeCommand(text_.language), this,
                                   [this, id] { actions_.resumeTaskSession(id.value_or(QString()), true); });
    // Without a valid id both resume actions are disabled, so their empty-string fallback is not
    // reached from the menu.
    resume->setEnabled(id.has_value());
    copy->setEnabled(id.has_value());
    menu.addSeparator();
    QAction *archive = menu.addAction(TaskTrackingTexts::archive(text_.language), this,
                                      [this, snapshot] { Q_EMIT actions_.archiveTaskRequested(snapshot); });
    // A running task cannot be archived.
    archive->setEnabled(snapshot.status != TaskExecutionStatus::running);
    // exec blocks until the menu closes, so the menu and its lambdas live long enough for the
    // chosen action to run.
    menu.exec(event->globalPos());
}
