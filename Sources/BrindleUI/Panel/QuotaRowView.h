#pragma once

#include "BrindleCore/Panel/StatusPanelQuotaWindow.h"
#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Views/Help/ResetTimeHelp.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;
class QuotaResetInfoIcon;

// One window of the quota section: the percent left, the window's name, the bar and, when there
// is one, the reset line with its reset-time card. The primary row is the large one.
class QuotaRowView final : public QWidget {
    Q_OBJECT
public:
    enum class Size { primary, secondary };

    struct Content {
        QString percent;
        QString label;
        std::optional<qint64> barPercent;
        std::optional<QString> resetLabel;
        // The card behind the reset line's info symbol; none hides the symbol.
        std::optional<ResetTimeHelp> resetTime;
        // What the symbol is called for a screen reader: it opens the card.
        QString resetInfoName;
        QColor barColor;
        qreal opacity = 1;
    };

    QuotaRowView(Size size, PanelTheme theme, QWidget *parent = nullptr);
    void setContent(Content content);
    const Content &content() const { return content_; }

    // The bar's filled width for `percent` over `width`: nothing below 1, full above 100.
    static qreal filledWidth(std::optional<qint64> percent, qreal width);
    QRectF barRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Metrics {
        int topPadding, spacing, percentSize, percentSpacing, barHeight;
    };
    Metrics metrics() const;
    int percentLineHeight() const;
    int resetLineTop() const;
    void placeInfoIcon();
    void paintContent(QPainter &painter) const;

    Size size_;
    PanelTheme theme_;
    Content content_;
    QuotaResetInfoIcon *infoIcon_;
};
