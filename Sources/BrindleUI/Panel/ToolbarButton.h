#pragma once

#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <QTimer>

// A 24-point square icon button of the toolbar. Its tool tip is its hover help. With
// `highlightsOnHover` it paints a pale accent square while the pointer is over it.
class ToolbarButton final : public HelpButton {
    Q_OBJECT
public:
    struct Look {
        Symbol symbol = Symbol::gear;
        qreal symbolSize = 15;
        QColor color;
        // A rounded square behind the symbol (keep-awake on).
        std::optional<QColor> plate;
        // A spinner in place of the symbol (keep-awake pending).
        bool spinner = false;

        static Look of(Symbol symbol, qreal size, QColor color, std::optional<QColor> plate = std::nullopt,
                       bool spinner = false) {
            return Look{symbol, size, std::move(color), std::move(plate), spinner};
        }
    };

    ToolbarButton(Look look, bool highlightsOnHover, PanelTheme theme, QWidget *parent = nullptr);
    void setLook(Look look);
    const Look &look() const { return look_; }
    bool isPointerInside() const { return pointerInside_; }

    QSize sizeHint() const override { return {PanelTheme::iconButtonSize, PanelTheme::iconButtonSize}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The spinner turns only while it is on screen.
    void updateSpinning();

    Look look_;
    bool highlightsOnHover_;
    PanelTheme theme_;
    bool pointerInside_ = false;
    QTimer *spinTimer_;
    int spinPhase_ = 0;
};
