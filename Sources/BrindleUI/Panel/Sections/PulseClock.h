#pragma once

#include <QElapsedTimer>
#include <QObject>

class MotionPreference;
class QTimer;

// The one clock behind every pulsing ring of the panel. It ticks only while the panel is on
// screen, something runs and motion is allowed; otherwise it is stopped and its phase is 0.
class PulseClock final : public QObject {
    Q_OBJECT
public:
    static constexpr int periodMilliseconds = 1250;

    explicit PulseClock(MotionPreference &motion, QObject *parent = nullptr);
    void setMotionPreference(MotionPreference &motion);
    void setPanelShown(bool shown);
    void setSomethingRuns(bool runs);

    bool isTicking() const;
    bool reduceMotion() const;
    // 0 at the start of each cycle, approaching 1 at its end.
    qreal phase() const;

Q_SIGNALS:
    // A new frame is due, or the ring's look changed (motion turned on or off).
    void tick();

private:
    void update();

    MotionPreference *motion_;
    QTimer *timer_;
    QElapsedTimer elapsed_;
    bool panelShown_ = false;
    bool somethingRuns_ = false;
};
