#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch, painted so it looks the same on every desktop: a rounded track and a round
// knob at its left (off) or right (on) end. With the keyboard focus it draws a ring on the track,
// so Tab and Space can be followed by eye. Its colours come from the window it sits in.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QColor trackOn;
        QColor trackOff;
        QColor outlineOff; // the off track's 1-point outline
        QColor knobOn;
        QColor knobOff;
        QColor knobOutline; // none for a flat knob
        QColor focusRing;

        // The settings window's light look and the guide's dark one.
        static Look settings();
        static Look guide();
    };

    explicit ToggleSwitch(Look look, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {32, 18}; }
    const Look &look() const { return look_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look look_;
};
