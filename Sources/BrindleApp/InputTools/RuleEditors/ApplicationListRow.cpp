/*
 * Builds one list row widget: a medium 13-point name above a smaller id in the secondary colour.
 * Both are plain text, each elided to 400 pixels, with the full string as its tooltip.
 */
#include "BrindleApp/InputTools/RuleEditors/ApplicationListRow.h"

#include "BrindleUI/Theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget *makeApplicationListRow(const QString &name, const QString &id, int idSize, int spacing, QMargins margins) {
    auto *view = new QWidget;
    auto *stack = new QVBoxLayout(view);
    stack->setContentsMargins(margins);
    stack->setSpacing(spacing);
    QLabel *title = Theme::makeLabel(QString(), 13, Theme::Settings::label(), QFont::Medium);
    title->setTextFormat(Qt::PlainText);
    // The name loses its end when cut; the id below loses its middle, so its start and end both
    // stay readable.
    title->setText(QFontMetrics(title->font()).elidedText(name, Qt::ElideRight, 400));
    title->setToolTip(name);
    QLabel *detail = Theme::makeLabel(QString(), idSize, Theme::Settings::secondaryLabel());
    detail->setTextFormat(Qt::PlainText);
    detail->setText(QFontMetrics(detail->font()).elidedText(id, Qt::ElideMiddle, 400));
    detail->setToolTip(id);
    // The stretches above and below centre the two labels vertically in whatever height the row is
    // given.
    stack->addStretch(1);
    stack->addWidget(title);
    stack->addWidget(detail);
    stack->addStretch(1);
    return view;
}
