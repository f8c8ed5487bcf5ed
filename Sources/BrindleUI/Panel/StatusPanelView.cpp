/*
 * Builds the panel as a column: the quota section, a scroller around the sections area, a divider,
 * then the toolbar. Every changed() from the model reloads the quota section and the toolbar. It
 * then either rebuilds the section widgets, when the list from StatusPanelSections::visible
 * differs from the one on show, or reloads the existing ones in place. With deferral on, a change
 * that comes while the view is hidden only sets stale_, and showEvent catches up. The pulse clock
 * is told whether a task row on show is running and whether the panel is visible.
 */
#include "BrindleUI/Panel/StatusPanelView.h"

#include "BrindleUI/Panel/PanelToolbar.h"
#include "BrindleUI/Panel/QuotaSection.h"
#include "BrindleUI/Panel/Sections/CLIProcessSection.h"
#include "BrindleUI/Panel/Sections/ClaudeSessionSection.h"
#include "BrindleUI/Panel/Sections/DesktopThreadSection.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "BrindleUI/Panel/Sections/PulseClock.h"
#include "BrindleUI/Panel/Sections/ResetForecastSection.h"
#include "BrindleUI/Panel/Sections/TaskSection.h"
#include "BrindleUI/Panel/SectionsScroller.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// A hairline across the panel between two parts.
class PanelDivider final : public QWidget {
public:
    PanelDivider(PanelTheme theme, QWidget *parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), theme_.divider()); }

private:
    PanelTheme theme_;
};

} // namespace

StatusPanelView::StatusPanelView(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                                 QTimeZone timeZone, QWidget *parent)
    : QWidget(parent), model_(model), text_(text), actions_(actions), theme_(theme), timeZone_(std::move(timeZone)),
      quotaSection_(new QuotaSection(model, text, theme, timeZone_, this)), sectionsArea_(new QWidget(this)),
      sectionsLayout_(new QVBoxLayout(sectionsArea_)),
      toolbar_(new PanelToolbar(model, text, actions_, theme, timeZone_, this)),
      defaultMotion_(new FixedMotionPreference(false, this)), pulse_(new PulseClock(*defaultMotion_, this)) {
    setObjectName(QStringLiteral("statusPanelView"));
    // paintEvent fills the whole rect with the background, so Qt need not clear the widget before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedWidth(PanelTheme::panelWidth);
    sectionsArea_->setObjectName(QStringLiteral("sections"));
    sectionsLayout_->setContentsMargins(0, 0, 0, 0);
    sectionsLayout_->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(quotaSection_);
    scroller_ = new SectionsScroller(sectionsArea_, theme_, this);
    layout->addWidget(scroller_);
    layout->addWidget(new PanelDivider(theme_, this));
    layout->addWidget(toolbar_);
    connect(&model_, &StatusPanelModel::changed, this, &StatusPanelView::modelChanged);
    // Builds the first sections now, since reload() runs only on a later changed().
    rebuildSections();
}

QSize StatusPanelView::sizeHint() const { return {PanelTheme::panelWidth, heightForWidth(PanelTheme::panelWidth)}; }

int StatusPanelView::heightForWidth(int width) const {
    QLayout *layout = this->layout();
    if (!layout) return 0;
    // A height-for-width layout answers for the given width; otherwise its plain size hint is
    // used. Either way the height follows what is on show.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

void StatusPanelView::setMotionPreference(MotionPreference &motion) { pulse_->setMotionPreference(motion); }

PanelSectionWidget *StatusPanelView::sectionWidget(StatusPanelSection section) const {
    return sectionWidgets_.value(section, nullptr);
}

void StatusPanelView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // catchUp reloads only when a change was skipped, but updatePulse runs in every case because
    // the pulse must learn that the panel is now shown.
    catchUp();
    updatePulse();
}

void StatusPanelView::modelChanged() {
    // isVisible() is false while the view or its window is hidden, so stale_ records the skipped
    // change for catchUp().
    if (defersReloadWhileHidden_ && !isVisible()) {
        stale_ = true;
        return;
    }
    reload();
}

void StatusPanelView::catchUp() {
    if (!stale_) return;
    reload();
}

void StatusPanelView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    updatePulse();
}

void StatusPanelView::updatePulse() {
    // Only the task rows pulse, and only the first few of them are on show.
    bool runs = false;
    if (shownSections_.contains(StatusPanelSection::tasks)) {
        const QList<TaskStatusSnapshot> &tasks = model_.tasks();
        // Only the first visibleTaskLimit tasks count, so a running task beyond the rows on show
        // does not start the pulse.
        for (qsizetype i = 0; i < std::min(tasks.size(), TaskSection::visibleTaskLimit); ++i)
            runs = runs || tasks.at(i).status == TaskExecutionStatus::running;
    }
    pulse_->setSomethingRuns(runs);
    pulse_->setPanelShown(isVisible());
}

void StatusPanelView::reload() {
    stale_ = false;
    quotaSection_->reload();
    toolbar_->reload();
    // Sections are compared by kind only, so a change of dividerBefore alone does not rebuild. The
    // size check runs first and keeps the index loop inside shownSections_. For example, shown
    // [tasks, desktopThreads] against visible [tasks, cliProcesses] has the same size, differs at
    // index 1, and so rebuilds.
    if (StatusPanelSections::visible(model_).size() != shownSections_.size() || [&] {
            const QList<StatusPanelSections::Entry> entries = StatusPanelSections::visible(model_);
            for (qsizetype i = 0; i < entries.size(); ++i)
                if (entries.at(i).section != shownSections_.at(i)) return true;
            return false;
        }())
        rebuildSections();
    else
        for (PanelSectionWidget *section : std::as_const(sectionWidgets_))
            section->reload();
    // Runs after either path, because a task may start or stop running without the section list
    // changing. updateGeometry makes the layout ask for the new height.
    updatePulse();
    updateGeometry();
}

void StatusPanelView::rebuildSections() {
    // Later, not now: a section may be inside the click that changed what is shown.
    while (QLayoutItem *item = sectionsLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once, so the old widget leaves the screen even though its deletion waits.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    shownSections_.clear();
    sectionWidgets_.clear();
    for (const StatusPanelSections::Entry &entry : StatusPanelSections::visible(model_)) {
        PanelSectionWidget *section = makeSection(entry.section);
        // A null widget is skipped entirely, with no divider and no entry in shownSections_, so
        // shownSections_ lists only sections that have a widget.
        if (!section) continue;
        sectionWidgets_.insert(entry.section, section);
        // The divider is a layout item of its own, so the next rebuild removes and deletes it
        // along with the sections.
        if (entry.dividerBefore) sectionsLayout_->addWidget(new PanelDivider(theme_, sectionsArea_));
        sectionsLayout_->addWidget(section);
        shownSections_ << entry.section;
    }
    // With no sections, the area and the scroller are hidden, so the toolbar's divider sits right
    // under the quota section.
    sectionsArea_->setVisible(!shownSections_.isEmpty());
    scroller_->setVisible(!shownSections_.isEmpty());
    updatePulse();
}

PanelSectionWidget *StatusPanelView::makeSection(StatusPanelSection section) {
    switch (section) {
    case StatusPanelSection::tasks:
        return new TaskSection(model_, text_, actions_, theme_, *pulse_, sectionsArea_);
    case StatusPanelSection::desktopThreads:
        return new DesktopThreadSection(model_, text_, actions_, theme_, timeZone_, sectionsArea_);
    case StatusPanelSection::cliProcesses:
        return new CLIProcessSection(model_, text_, actions_, theme_, sectionsArea_);
    case StatusPanelSection::claudeSessions:
        return new ClaudeSessionSection(model_, text_, actions_, theme_, timeZone_, sectionsArea_);
    case StatusPanelSection::resetForecast:
        return new ResetForecastSection(model_, text_, actions_, theme_, sectionsArea_);
    }
    return nullptr;
}

void StatusPanelView::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), theme_.background()); }
