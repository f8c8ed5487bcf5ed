/*
 * Polls the router every 250 ms on the timer's thread. Once a running router that has not been
 * abandoned lets its heartbeat age past limitMilliseconds, it abandons the router, stops polling
 * and emits routerAbandoned.
 */
#include "Platform/Input/InputRouterWatchdog.h"

#include "Platform/Input/InputRouter.h"

InputRouterWatchdog::InputRouterWatchdog(InputRouter &router, QObject *parent) : QObject(parent), router_(router) {
    timer_.setInterval(250);
    connect(&timer_, &QTimer::timeout, this, &InputRouterWatchdog::check);
}

void InputRouterWatchdog::start() { timer_.start(); }
void InputRouterWatchdog::stop() { timer_.stop(); }

bool InputRouterWatchdog::check() {
    if (!router_.isRunning() || router_.wasAbandoned()) return false;
    if (router_.millisecondsSinceHeartbeat() <= limitMilliseconds) return false;
    router_.abandon();
    // Stopping the timer here makes the abandon and the signal happen at most once.
    timer_.stop();
    Q_EMIT routerAbandoned();
    return true;
}
