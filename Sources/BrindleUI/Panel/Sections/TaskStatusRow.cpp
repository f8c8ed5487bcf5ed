/*
 * Draws one task row and runs its continue and delete actions. The row holds the task snapshot and
 * the time it was given, and refresh recomputes the buttons' symbol, enabled state, opacity and
 * place from these and three flags: hovered, copied and resume fallback. Hover, focus and resize
 * events, the buttons' own focus changes caught by the event filter, and the timed flag resets all
 * pass through refresh. Continuing and deleting only call or emit on the shared SurfaceActions;
 * the pulse clock's ticks repaint the icon strip while the task runs.
 */
#include "BrindleUI/Panel/Sections/TaskStatusRow.h"

#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/Sections/PulseClock.h"
#include "BrindleUI/Panel/Sections/SectionColors.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"
#include "BrindleUI/Theme/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 7;
constexpr int spacing = 8;
constexpr QSize iconFrame(16, 18);
constexpr QSize buttonFrame(20, 20);

} // namespace

// With reduced motion the ring stands still at 0.32 opacity and 1.2 scale, whatever the phase.
TaskPulseRing TaskPulseRing::at(qreal phase, bool reduceMotion) {
    if (reduceMotion) return {0.32, 1.2};
    const qreal p = std::clamp(phase, 0.0, 1.0);
    // Ease-out curve 1 - (1 - p)²: p = 0.5 gives 0.75, so opacity 0.125 and scale 1.625; p = 0
    // gives 0.5 and 0.8, p = 1 gives 0 and 1.9.
    const qreal eased = 1 - (1 - p) * (1 - p);
    return {0.5 * (1 - eased), 0.8 + 1.1 * eased};
}

TaskStatusRow::TaskStatusRow(TaskStatusSnapshot task, Date now, AppText text, SurfaceActions &actions, PanelTheme theme,
                             PulseClock &pulse, QWidget *parent)
    : QWidget(parent), task_(std::move(task)), now_(now), text_(text), actions_(actions), theme_(theme), pulse_(pulse),
      continueButton_(new SectionIconButton(Symbol::playFill, 11, theme.tertiaryText(), buttonFrame, this)),
      deleteButton_(new SectionIconButton(Symbol::trash, 11, theme.tertiaryText(), buttonFrame, this)) {
    setObjectName(QStringLiteral("taskRow"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    continueButton_->setObjectName(QStringLiteral("continueButton"));
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    continueButton_->setToolTip(TaskTrackingTexts::continueTask(text_.language));
    continueButton_->setAccessibleName(TaskTrackingTexts::continueTask(text_.language));
    deleteButton_->setToolTip(TaskTrackingTexts::deleteTask(text_.language));
    deleteButton_->setAccessibleName(TaskTrackingTexts::deleteTask(text_.language));
    // The buttons' focus changes do not reach this row's event(), yet showsActionButtons depends
    // on them, so the row watches them.
    for (SectionIconButton *button : {continueButton_, deleteButton_})
        button->installEventFilter(this);
    connect(continueButton_, &QAbstractButton::clicked, this,
            [this] { resume(QApplication::keyboardModifiers().testFlag(Qt::AltModifier)); });
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] { Q_EMIT actions_.archiveTaskRequested(task_); });
    connect(&pulse_, &PulseClock::tick, this, [this] {
        // Other statuses ignore ticks; a running task repaints only the icon strip, 16 padding +
        // 16 icon = 32 pixels wide.
        if (task_.status == TaskExecutionStatus::running)
            update(QRect(0, 0, horizontalPadding + iconFrame.width(), height()));
    });
    // Sets the buttons' first symbol, opacity and place; they move again on every resize.
    refresh();
}

void TaskStatusRow::setTask(TaskStatusSnapshot task, Date now) {
    // The same row object keeps its hover and copied flags across tasks with one id; only the task
    // and time change.
    task_ = std::move(task);
    now_ = now;
    refresh();
}

std::optional<QString> TaskStatusRow::sessionUUID() const {
    if (!task_.sessionUUID) return std::nullopt;
    const QString trimmed = task_.sessionUUID->trimmed();
    // A blank id, such as "  ", counts as none, so continue stays off.
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// Needs both a usable id and the application's permission to resume.
bool TaskStatusRow::canContinue() const { return sessionUUID().has_value() && actions_.canResumeTaskSessions(); }

bool TaskStatusRow::showsActionButtons() const {
    // copied_ keeps the buttons visible for the checkmark's 1200 ms even after the pointer leaves.
    return hovered_ || hasFocus() || continueButton_->hasFocus() || deleteButton_->hasFocus() || copied_;
}

QString TaskStatusRow::displayName() const {
    if (task_.taskName) return *task_.taskName;
    return TaskTrackingTexts::unnamedTask(task_.isBackgroundTask, text_.language);
}

QString TaskStatusRow::subtitle() const {
    // For its 3 seconds the fallback line replaces the formatted status subtitle.
    if (showsResumeFallback_) return TaskTrackingTexts::resumeCommandCopied(text_.language);
    return TaskStatusPresentationFormatter::subtitle(task_, now_, text_.language, text_.taskStatusPresentationText());
}

void TaskStatusRow::resume(bool copyOnly) {
    const std::optional<QString> id = sessionUUID();
    if (!id || !canContinue()) return;
    // Watches the row through the call: it turns null if the row is destroyed meanwhile, and then
    // no member may be touched.
    const QPointer<TaskStatusRow> self(this);
    const TaskResumeActionResult result = actions_.resumeTaskSession(*id, copyOnly);
    if (!self) return; // the answer removed the row
    // Both copy results show the checkmark; only a copy after a failed launch also shows the
    // fallback line.
    if (result == TaskResumeActionResult::copied || result == TaskResumeActionResult::copiedAfterLaunchFailure) {
        copied_ = true;
        // Plain delayed resets: a second copy within the time is still cleared by the first.
        QTimer::singleShot(1200, this, [this] {
            copied_ = false;
            refresh();
        });
    }
    if (result == TaskResumeActionResult::copiedAfterLaunchFailure) {
        showsResumeFallback_ = true;
        QTimer::singleShot(3000, this, [this] {
            showsResumeFallback_ = false;
            refresh();
        });
    }
    // Shows the checkmark and fallback at once; each timer refreshes again when its flag drops.
    refresh();
}

void TaskStatusRow::refresh() {
    const bool shows = showsActionButtons();
    const bool running = task_.status == TaskExecutionStatus::running;
    continueButton_->setSymbol(copied_ ? Symbol::checkmark : Symbol::playFill);
    continueButton_->setEnabled(canContinue());
    // Hidden at 0 while not shown; shown, full when continuing is possible and dimmed to 0.35 when
    // not.
    continueButton_->setShownOpacity(!shows ? 0 : canContinue() ? 1.0 : 0.35);
    // A running task cannot be deleted, so its button is off and dimmed like continue.
    deleteButton_->setEnabled(!running);
    deleteButton_->setShownOpacity(!shows ? 0 : running ? 0.35 : 1.0);
    // Centred on the hinted height, not the actual one: a hint of 47 puts the buttons at (47 - 20)
    // / 2 = 13.
    const int buttonTop = (sizeHint().height() - buttonFrame.height()) / 2;
    const int right = width() - horizontalPadding;
    deleteButton_->move(right - buttonFrame.width(), buttonTop);
    // Continue sits left of delete with 8 between: a width of 300 gives right 284, delete at 264
    // and continue at 284 - 40 - 8 = 236.
    continueButton_->move(right - 2 * buttonFrame.width() - spacing, buttonTop);
    update();
}

QSize TaskStatusRow::sizeHint() const {
    // Title and subtitle heights with 2 between; the row is that or the 18-high icon, whichever is
    // taller, plus 7 above and below.
    const int lines = QFontMetrics(Theme::font(13)).height() + 2 + QFontMetrics(Theme::font(11)).height();
    return {PanelTheme::panelWidth, 2 * verticalPadding + std::max(lines, iconFrame.height())};
}

bool TaskStatusRow::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        // Enter sets the flag and leave clears it, so the buttons follow the pointer.
        hovered_ = event->type() == QEvent::HoverEnter;
        refresh();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    // Resize matters because the buttons are placed from the width.
    case QEvent::Resize:
        refresh();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TaskStatusRow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        QTimer::singleShot(0, this, &TaskStatusRow::refresh);
    return QWidget::eventFilter(watched, event);
}

void TaskStatusRow::contextMenuEvent(QContextMenuEvent *event) {
    // The copy stays reachable where the window manager keeps Alt-click for itself.
    QMenu menu(this);
    QAction *copy = menu.addAction(TaskTrackingTexts::copyResumeCommandTitle(text_.language));
    // The menu follows the buttons' rules: copy needs canContinue, delete is off while running.
    copy->setEnabled(canContinue());
    QAction *archive = menu.addAction(TaskTrackingTexts::deleteTask(text_.language));
    archive->setEnabled(task_.status != TaskExecutionStatus::running);
    const QPointer<TaskStatusRow> self(this);
    // exec runs its own event loop; the pointer tells whether the row still exists when it
    // returns.
    QAction *chosen = menu.exec(event->globalPos());
    if (!self) return;
    // The same path as an Alt-click on continue, copying only.
    if (chosen == copy) resume(true);
    if (chosen == archive) Q_EMIT actions_.archiveTaskRequested(task_);
}

void TaskStatusRow::paintIcon(QPainter &painter, QRectF box) const {
    const QPointF centre = box.center();
    switch (task_.status) {
    case TaskExecutionStatus::running: {
        const TaskPulseRing ring = TaskPulseRing::at(pulse_.phase(), pulse_.reduceMotion());
        // Ring radius 5 × scale, drawn half a scale inside: scale 1.2 gives 6, drawn at 5.4, in
        // the accent faded to the ring's opacity.
        const qreal radius = 5 * ring.scale;
        QPen pen(SectionColors::faded(theme_.accent(), ring.opacity), 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius - 0.5 * ring.scale, radius - 0.5 * ring.scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme_.accent());
        // A solid accent dot of radius 3.5 stays steady over the pulsing ring.
        painter.drawEllipse(centre, 3.5, 3.5);
        break;
    }
    // Finished states draw a still 12-size symbol: green check, red cross, or a minus in tertiary
    // text.
    case TaskExecutionStatus::done:
        Symbols::draw(painter, Symbol::checkmarkCircle, box, 12, SectionColors::green(theme_));
        break;
    case TaskExecutionStatus::failed:
        Symbols::draw(painter, Symbol::xmarkCircle, box, 12, SectionColors::red(theme_));
        break;
    case TaskExecutionStatus::interrupted:
        Symbols::draw(painter, Symbol::minusCircle, box, 12, theme_.tertiaryText());
        break;
    }
}

void TaskStatusRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int contentHeight = height() - 2 * verticalPadding;
    // The icon is centred in the content height: height 47 leaves 33, so its top is 7 + (33 - 18)
    // / 2 = 14.5.
    paintIcon(painter, QRectF(horizontalPadding, verticalPadding + (contentHeight - iconFrame.height()) / 2.0,
                              iconFrame.width(), iconFrame.height()));

    const int textLeft = horizontalPadding + iconFrame.width() + spacing;
    // Text stops 8 before the continue button even while the buttons are hidden, so it never runs
    // under them; narrow rows clamp the width to 0.
    const int textRight = continueButton_->x() - spacing;
    const int textWidth = std::max(0, textRight - textLeft);
    const QFont titleFont = Theme::font(13);
    const QFont subtitleFont = Theme::font(11);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    // Title and subtitle are centred as one block, the same block sizeHint measures.
    const int top = verticalPadding + (contentHeight - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(theme_.primaryText());
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(displayName(), Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(theme_.tertiaryText());
    painter.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(subtitle(), Qt::ElideRight, textWidth));
}
