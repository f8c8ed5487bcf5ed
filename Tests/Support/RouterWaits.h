#pragma once

#include "Platform/Fakes/FakeInputKernel.h"
#include "Platform/Input/InputRouter.h"

#include <QTest>
#include <functional>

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

// The device holds the grab before the router has read what came meanwhile, and a key pressed in
// between makes it let go: the grab is the router's once the turn that took it has ended.
inline bool grabTaken(const InputRouter &router, const std::function<bool()> &isGrabbed) {
    return QTest::qWaitFor(isGrabbed, waitMilliseconds) && turnEnded(router) && isGrabbed();
}

inline bool grabTaken(const FakeInputKernel &kernel, const InputRouter &router, int device) {
    return grabTaken(router, [&] { return kernel.isGrabbed(device); });
}
} // namespace RouterWaits
