/*
 * Queues work on a QObject's thread, and tells whether the caller runs on the application object's
 * thread, which is false when no application object exists.
 */
#include "BrindleCore/Foundation/MainThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

void runOnContextThread(QObject *context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

bool isMainThread() {
    const auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
