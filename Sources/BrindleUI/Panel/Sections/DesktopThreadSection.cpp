/*
 * Shows the desktop app's threads as one view per group under a header that carries the clear
 * button and a running-count badge. Each reload re-reads the model: the clear button's state and
 * the badge are always refreshed, but the group views are rebuilt only when the groups, the set of
 * expanded ids or the current time differ from what the views on show were built from. A rebuild
 * records that snapshot, drops the old views and makes a fresh one per group. A view's fold button
 * calls back into the model, which holds the expanded ids that a later reload compares.
 */
#include "BrindleUI/Panel/Sections/DesktopThreadSection.h"

#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"
#include "BrindleCore/Tasks/TaskTrackingTexts.h"
#include "BrindleUI/Panel/Sections/DesktopThreadGroupView.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"
#include "BrindleUI/Panel/Sections/SectionScrollArea.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QVBoxLayout>

DesktopThreadSection::DesktopThreadSection(StatusPanelModel &model, AppText text, SurfaceActions &actions,
                                           PanelTheme theme, QTimeZone timeZone, QWidget *parent)
    : ListSection(TaskTrackingTexts::codexSessions(text.language), theme, parent), model_(model), text_(text),
      actions_(actions), theme_(theme), timeZone_(std::move(timeZone)),
      clearButton_(new SectionIconButton(Symbol::eraser, 12, theme.accent(), QSize(24, 24), this)),
      scrollArea_(new SectionScrollArea(theme, this)) {
    setObjectName(QStringLiteral("desktopThreadSection"));
    const QString clearHelp = TaskTrackingTexts::clearCompletedTasks(text_.language);
    clearButton_->setObjectName(QStringLiteral("clearFinishedThreadsButton"));
    clearButton_->setToolTip(clearHelp);
    clearButton_->setAccessibleName(clearHelp);
    clearButton_->setFocusUnderline(true);
    // The button only emits the request on the shared actions; the section itself clears nothing.
    addClearButton(clearButton_, [this] { Q_EMIT actions_.clearFinishedThreadsRequested(); });
    column()->addWidget(scrollArea_);
    // built_ is still false here, so this first reload always builds the group views.
    reload();
}

void DesktopThreadSection::reload() {
    setClearEnabled(model_.hasClearableDesktopThreads());
    int running = 0;
    for (const CodexDesktopThreadGroup &group : model_.desktopThreadGroups())
        running += group.runningCount();
    // The badge sums running threads over all groups, e.g. groups with 2 and 1 running give the
    // count text for 3; with none running the badge is an empty string.
    header()->setBadge(running >= 1 ? text_.runningTaskCount(running) : QString(), 11);

    // A change of time alone also rebuilds, because the rows' subtitles show running time or last
    // activity relative to now.
    if (!built_ || shownGroups_ != model_.desktopThreadGroups() ||
        shownExpanded_ != model_.expandedDesktopThreadGroupIDs() || !(shownNow_ == model_.now()))
        rebuildGroups();
}

void DesktopThreadSection::rebuildGroups() {
    built_ = true;
    // The snapshot is taken before building, so that reload's comparison matches exactly what the
    // new views show.
    shownGroups_ = model_.desktopThreadGroups();
    shownExpanded_ = model_.expandedDesktopThreadGroupIDs();
    shownNow_ = model_.now();
    // Later, not now: the fold button that asked for this is still inside its click.
    for (DesktopThreadGroupView *view : std::as_const(groupViews_)) {
        scrollArea_->rowsLayout()->removeWidget(view);
        view->hide();
        view->deleteLater();
    }
    groupViews_.clear();
    for (const CodexDesktopThreadGroup &group : std::as_const(shownGroups_)) {
        const QString id = group.id();
        auto *view = new DesktopThreadGroupView(
            group, !shownExpanded_.contains(id), shownNow_, text_, timeZone_, theme_, actions_,
            [this, id] { model_.toggleDesktopThreadGroup(id); }, scrollArea_->content());
        scrollArea_->rowsLayout()->addWidget(view);
        // At once rather than on the next turn, so that the list measures it now.
        view->show();
        groupViews_ << view;
    }
    // Runs after every view is shown, so the scroll area sizes itself to the whole new list.
    scrollArea_->fitToContent();
}
