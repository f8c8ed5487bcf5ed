#pragma once

#include "FakeNotificationService.h"
#include "Platform/Linux/FreedesktopNotificationCenter.h"
#include "PrivateSessionBus.h"

#include <gtest/gtest.h>
#include <memory>

// A private bus with the fake notification server on it and our client center, for tests that
// look at what actually goes over D-Bus.
class NotificationBus {
public:
    // False (and the test should skip) when no dbus-daemon can run here.
    bool start() {
        if (!bus.isRunning()) return false;
        if (!service.registerOn(bus.connect(QStringLiteral("notification-service")))) return false;
        center = std::make_unique<FreedesktopNotificationCenter>(bus.connect(QStringLiteral("brindle")),
                                                                 QStringLiteral("Brindle"));
        return true;
    }

    PrivateSessionBus bus;
    FakeNotificationService service;
    std::unique_ptr<FreedesktopNotificationCenter> center;
};
