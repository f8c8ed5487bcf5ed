#pragma once

#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

// A line of plain text that is a button, or just carries help: the links and the sync state of
// the forecast's lower row.
class SectionTextButton final : public HelpButton {
    Q_OBJECT
public:
    SectionTextButton(const QString &text, qreal pointSize, QColor color, QWidget *parent = nullptr);
    void setLabel(const QString &text);
    void setColor(QColor color);
    const QColor &color() const { return color_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal pointSize_;
    QColor color_;
};
