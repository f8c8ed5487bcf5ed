#pragma once

#include "BrindleUI/Theme/PanelTheme.h"

#include <QStringList>
#include <QWidget>

// A small segmented control: one segment chosen, a click on another chooses it, and so do the
// arrow keys (Home and End for the ends) once Tab has brought the focus here, which a ring shows.
// Painted, so it looks the same on every desktop and offscreen.
class SegmentedControl final : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(QStringList titles, PanelTheme theme, QWidget *parent = nullptr);

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    int segmentAt(QPoint position) const;
    QRect segmentRect(int index) const;
    const QStringList &titles() const { return titles_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // Only for a choice the user made.
    void segmentChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int segmentWidth(int index) const;

    QStringList titles_;
    PanelTheme theme_;
    int selected_ = 0;
};
