#pragma once

#include <functional>

class QObject;

// Queues `work` on the thread of `context` (the main thread for controllers). It is dropped
// when `context` is destroyed first, which is how a callback outlives its controller safely.
void runOnContextThread(QObject *context, std::function<void()> work);

bool isMainThread();
