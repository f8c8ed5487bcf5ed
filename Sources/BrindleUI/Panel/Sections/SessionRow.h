#pragma once

#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <functional>

// A clickable row of the process and session lists: an icon, a title over a subtitle, and a
// chevron; the whole row is the button. Each list gives it its own spacing and icon.
class SessionRow : public HelpButton {
    Q_OBJECT
public:
    struct Look {
        int verticalPadding = 7;
        QSize iconFrame{16, 18};
        // A rounded ground behind the row, inset by `groundInset`.
        bool hasGround = false;
        QMargins groundInset;
        std::function<void(QPainter &, QRectF)> drawIcon;
    };

    SessionRow(Look look, PanelTheme theme, QWidget *parent = nullptr);
    void setLines(const QString &title, const QString &subtitle);
    const QString &title() const { return title_; }
    const QString &subtitle() const { return subtitle_; }

    QSize sizeHint() const override;
    // Any width: the list decides it, and the title gives way.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look look_;
    PanelTheme theme_;
    QString title_;
    QString subtitle_;
};
