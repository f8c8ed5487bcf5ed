#include "BrindleUI/Panel/StatusPanelView.h"

#include "BrindleUI/Panel/PanelToolbar.h"
#include "BrindleUI/Panel/QuotaSection.h"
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

StatusPanelView::StatusPanelView(StatusPanelModel &model, AppText text, StatusPanelCallbacks callbacks,
                                 PanelTheme theme, QTimeZone timeZone, QWidget *parent)
    : QWidget(parent), model_(model), text_(text), callbacks_(std::move(callbacks)), theme_(theme),
      timeZone_(std::move(timeZone)), quotaSection_(new QuotaSection(model, text, theme, timeZone_, this)),
      sectionsArea_(new QWidget(this)), sectionsLayout_(new QVBoxLayout(sectionsArea_)),
      toolbar_(new PanelToolbar(model, text, callbacks_, theme, timeZone_, this)) {
    setObjectName(QStringLiteral("statusPanelView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedWidth(PanelTheme::panelWidth);
    sectionsArea_->setObjectName(QStringLiteral("sections"));
    sectionsLayout_->setContentsMargins(0, 0, 0, 0);
    sectionsLayout_->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(quotaSection_);
    layout->addWidget(sectionsArea_);
    layout->addWidget(new PanelDivider(theme_, this));
    layout->addWidget(toolbar_);
    connect(&model_, &StatusPanelModel::changed, this, &StatusPanelView::reload);
    rebuildSections();
}

QSize StatusPanelView::sizeHint() const { return {PanelTheme::panelWidth, heightForWidth(PanelTheme::panelWidth)}; }

int StatusPanelView::heightForWidth(int width) const {
    QLayout *layout = this->layout();
    if (!layout) return 0;
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

void StatusPanelView::reload() {
    quotaSection_->reload();
    toolbar_->reload();
    if (StatusPanelSections::visible(model_).size() != shownSections_.size() || [&] {
            const QList<StatusPanelSections::Entry> entries = StatusPanelSections::visible(model_);
            for (qsizetype i = 0; i < entries.size(); ++i)
                if (entries.at(i).section != shownSections_.at(i)) return true;
            return false;
        }())
        rebuildSections();
    updateGeometry();
}

void StatusPanelView::rebuildSections() {
    while (QLayoutItem *item = sectionsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    shownSections_.clear();
    for (const StatusPanelSections::Entry &entry : StatusPanelSections::visible(model_)) {
        QWidget *section = makeSection(entry.section);
        if (!section) continue;
        if (entry.dividerBefore) sectionsLayout_->addWidget(new PanelDivider(theme_, sectionsArea_));
        sectionsLayout_->addWidget(section);
        shownSections_ << entry.section;
    }
    sectionsArea_->setVisible(!shownSections_.isEmpty());
}

QWidget *StatusPanelView::makeSection(StatusPanelSection section) {
    // Not built yet: the reset forecast, the task list, the desktop threads, the command-line
    // processes and the Claude sessions each take their place here, in the order above, reading
    // the same model and callbacks.
    switch (section) {
    case StatusPanelSection::resetForecast:
    case StatusPanelSection::tasks:
    case StatusPanelSection::desktopThreads:
    case StatusPanelSection::cliProcesses:
    case StatusPanelSection::claudeSessions:
        break;
    }
    return nullptr;
}

void StatusPanelView::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), theme_.background()); }
