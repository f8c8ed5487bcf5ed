/*
 * Captures Qt log messages for a test. The constructor makes itself the one current log, installs
 * its handler and sets the filter rules, and the destructor undoes all three. The handler appends
 * under a mutex, and lines() returns a copy taken under the same lock.
 */
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

// While it lives, keeps every message that `rules` (QT_LOGGING_RULES syntax) let through, as
// "<category> <message>", instead of printing it.
class CaughtLog {
public:
    explicit CaughtLog(const QString &rules) {
        current() = this;
        previous_ = qInstallMessageHandler(&CaughtLog::handle);
        QLoggingCategory::setFilterRules(rules);
    }
    ~CaughtLog() {
        // An empty rule string drops the test's rules before the previous handler comes back.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    CaughtLog(const CaughtLog &) = delete;
    CaughtLog &operator=(const CaughtLog &) = delete;

    QStringList lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    static CaughtLog *&current() {
        static CaughtLog *log = nullptr;
        return log;
    }
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message) {
        CaughtLog *log = current();
        // Messages that arrive after the current log was cleared are dropped, and a null category
        // is written as default.
        if (!log) return;
        QMutexLocker lock(&log->mutex_);
        log->lines_.append(QString::fromLatin1(context.category ? context.category : "default") + u' ' + message);
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};
