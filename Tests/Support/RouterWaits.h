#pragma once

#include "Platform/Fakes/FakeInputKernel.h"
#include "Platform/Input/InputRouter.h"

#include <QTest>

// Waits on the router's thread over the fake kernel; each says whether what it waits for came.
namespace RouterWaits {
constexpr int waitMilliseconds = 10000;

// The router's turn going on now has ended once a later one started.
inline bool turnEnded(const InputRouter &router) {
    const std::uint64_t turn = router.turns();
    return QTest::qWaitFor([&] { return router.turns() > turn; }, waitMilliseconds);
}

// What was sent to grabbed devices has been read and handled.
inline bool settled(const FakeInputKernel &kernel, const InputRouter &router) {
    return QTest::qWaitFor([&] { return kernel.drained(); }, waitMilliseconds) && turnEnded(router);
}

// The kernel holds the grab before the router has looked again for keys held, and a key typed
// in between makes it let go: the grab is the router's once the turn that took it has ended.
inline bool grabTaken(const FakeInputKernel &kernel, const InputRouter &router, int device) {
    return QTest::qWaitFor([&] { return kernel.isGrabbed(device); }, waitMilliseconds) && turnEnded(router) &&
           kernel.isGrabbed(device);
}
} // namespace RouterWaits
