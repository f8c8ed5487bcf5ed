/*
 * Builds the task list section and rebuilds its rows from the model on each reload. The
 * constructor styles and wires the clear button, puts an empty row layout under the section's
 * column, then calls reload once so the rows appear at once. reload reads the model's tasks,
 * completed flag and time, sets the header badge, and refills the layout. A row whose task id is
 * still shown is reused, so its hover and copy feedback survive; new ids get new rows, and rows
 * whose tasks are gone are hidden and deleted later.
 */
#include "BrindleUI/Panel/Sections/TaskSection.h"

#include "BrindleCore/Panel/TaskStatusPresentationFormatter.h"
#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/Sections/SectionColors.h"
#include "BrindleUI/Panel/Sections/SectionDivider.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/TaskStatusRow.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QHash>
#include <QVBoxLayout>

namespace {

// Matches where a row's text begins: 16 padding, a 16-wide icon and 8 spacing in TaskStatusRow
// give 40.
constexpr int rowDividerInset = 40;

} // namespace

TaskSection::TaskSection(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                         PulseClock &pulse, QWidget *parent)
    : ListSection(TaskTrackingTexts::scheduledTasks(text.language), theme, parent), model_(model), text_(text),
      actions_(actions), theme_(theme), pulse_(pulse), clearButton_(new HelpButton(this)),
      rowsLayout_(new QVBoxLayout) {
    setObjectName(QStringLiteral("taskSection"));
    const QString clearTitle = TaskTrackingTexts::clearCompletedTitle(text_.language);
    clearButton_->setObjectName(QStringLiteral("clearCompletedButton"));
    clearButton_->setText(clearTitle);
    clearButton_->setToolTip(clearTitle);
    clearButton_->setFont(Theme::font(11));
    clearButton_->setFocusPolicy(Qt::TabFocus);
    // A small bordered button in the panel's own colours rather than the desktop style's.
    const auto rgba = [](const QColor &c) { return c.name(QColor::HexArgb); };
    // HexArgb keeps each colour's alpha, so the separator faded by 0.25 and 0.4 stays see-through
    // as fill and border; disabled only changes the text colour.
    clearButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 5px;"
                       " padding: 2px 6px; } QPushButton:disabled { color: %4; }")
            .arg(rgba(theme_.primaryText()), rgba(SectionColors::faded(theme_.separator(), 0.25)),
                 rgba(SectionColors::faded(theme_.separator(), 0.4)), rgba(theme_.tertiaryText())));
    // The click leaves the model alone; it only emits the request on the shared actions.
    addClearButton(clearButton_, [this] { Q_EMIT actions_.clearCompletedTasksRequested(); });
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    column()->addLayout(rowsLayout_);
    reload();
}

void TaskSection::reload() {
    const QList<TaskStatusSnapshot> &tasks = model_.tasks();
    setClearEnabled(model_.hasCompletedTasks());
    const qsizetype running = TaskStatusPresentationFormatter::runningCount(tasks);
    // No badge at all when nothing runs: zero gives an empty string, three gives the running text
    // for 3.
    header()->setBadge(running >= 1 ? text_.runningTaskCount(running) : QString(), 11);

    // Rows that still show the same task keep their hover and feedback state.
    QHash<QString, TaskStatusRow *> kept;
    for (TaskStatusRow *row : std::as_const(rows_))
        kept.insert(row->task().id, row);
    // Dividers are deleted because each reload makes new ones; rows are only taken out of the
    // layout, since `delete item` frees the layout item and not its widget.
    while (QLayoutItem *item = rowsLayout_->takeAt(0)) {
        if (item->widget() && item->widget()->objectName() == QLatin1String("rowDivider")) delete item->widget();
        delete item;
    }
    rows_.clear();
    // At most five rows: eight tasks show the model's first five, in its order.
    const qsizetype shown = std::min(tasks.size(), visibleTaskLimit);
    for (qsizetype i = 0; i < shown; ++i) {
        const TaskStatusSnapshot &task = tasks.at(i);
        // Taking the row out of `kept` means whatever stays there after the loop no longer has a
        // task to show.
        TaskStatusRow *row = kept.take(task.id);
        if (row) {
            row->setTask(task, model_.now());
        } else {
            row = new TaskStatusRow(task, model_.now(), text_, actions_, theme_, pulse_, this);
        }
        // A divider before every row but the first, so n rows get n - 1 dividers.
        if (i > 0) rowsLayout_->addWidget(new SectionDivider(rowDividerInset, theme_, this));
        rowsLayout_->addWidget(row);
        rows_ << row;
    }
    // Later, not now: the row may be inside its own click, the one that removed its task.
    for (TaskStatusRow *row : std::as_const(kept)) {
        // Hidden now so it leaves the view at once, before its deletion runs.
        row->hide();
        row->deleteLater();
    }
}
