/*
 * Shows the model's selected quota provider with its remaining percentage in a large bold label,
 * and the model's quota status below it. Both labels are refilled from the model when the view is
 * made and on each changed signal. percentText and statusText read back what the labels hold.
 */
#include "BrindleApp/Panel/StatusPanelPlaceholderView.h"

#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleUI/Panel/StatusPanelModel.h"

#include <QLabel>
#include <QVBoxLayout>

StatusPanelPlaceholderView::StatusPanelPlaceholderView(const StatusPanelModel &model, QWidget *parent)
    : QWidget(parent), model_(model), percentLabel_(new QLabel(this)), statusLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("statusPanelPlaceholder"));
    percentLabel_->setObjectName(QStringLiteral("percentLabel"));
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    // Status texts can carry what a tool printed: never rich text.
    for (QLabel *label : {percentLabel_, statusLabel_}) {
        // With word wrap, a long status line makes the widget taller instead of wider.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    QFont large = percentLabel_->font();
    // The font grows to 1.6 times the inherited point size; for example, 10 points becomes 16.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    percentLabel_->setFont(large);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(percentLabel_);
    layout->addWidget(statusLabel_);
    connect(&model_, &StatusPanelModel::changed, this, &StatusPanelPlaceholderView::reload);
    reload();
}

QString StatusPanelPlaceholderView::percentText() const { return percentLabel_->text(); }

QString StatusPanelPlaceholderView::statusText() const { return statusLabel_->text(); }

void StatusPanelPlaceholderView::reload() {
    const QString name = QuotaProviders::title(model_.selectedQuotaProvider());
    const std::optional<QuotaSnapshot> &snapshot = model_.snapshot();
    const QString percent =
        snapshot ? QString::number(snapshot->remainingPercentAt(model_.now())) + u'%' : QStringLiteral("--%");
    percentLabel_->setText(name + u' ' + percent);
    statusLabel_->setText(model_.quotaStatus());
    // An empty status is hidden, so the layout leaves no blank row under the percentage.
    statusLabel_->setVisible(!model_.quotaStatus().isEmpty());
}
