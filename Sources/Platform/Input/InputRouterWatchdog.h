#pragma once

#include <QObject>
#include <QTimer>

class InputRouter;

// Watches the router from the main thread: when its thread has not come round for a second
// while it holds devices, every grab is let go, so a stall can never freeze the keyboard or the
// mouse for longer. Ticks only while the router runs.
class InputRouterWatchdog final : public QObject {
    Q_OBJECT
public:
    static constexpr int limitMilliseconds = 1000;

    explicit InputRouterWatchdog(InputRouter &router, QObject *parent = nullptr);
    void start();
    void stop();
    // True when it let go just now.
    bool check();

Q_SIGNALS:
    void routerAbandoned();

private:
    InputRouter &router_;
    QTimer timer_;
};
