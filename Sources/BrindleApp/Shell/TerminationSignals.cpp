/*
 * Uses a self-pipe. The handler writes each signal's number as one byte into a non-blocking pipe.
 * A socket notifier on the read end runs drain on the event loop, and drain emits `received` once
 * per byte. The write end sits in a file-scope variable because a handler has no object. The
 * destructor puts back the old handlers before it closes the pipe.
 */
#include "BrindleApp/Shell/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end, read by the handler. Only async-signal-safe calls happen there.
volatile sig_atomic_t signalWriteEnd = -1;

void onSignal(int signalNumber) {
    // write can change errno under the interrupted code, so errno is put back.
    const int savedErrno = errno;
    const int fd = signalWriteEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request to quit; dropping this one loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::initializer_list<int> signalNumbers, QObject *parent) : QObject(parent) {
    int fds[2];
    // On failure no handler is set and installed_ stays false.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = fds[0];
    signalWriteEnd = fds[1];

    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    for (const int signalNumber : signalNumbers) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        Previous old{signalNumber, {}};
        if (::sigaction(signalNumber, &action, &old.action) == 0) previous_.push_back(old);
    }
    // Handlers that did install are still kept and put back later.
    installed_ = previous_.size() == signalNumbers.size();
}

TerminationSignals::~TerminationSignals() {
    for (const Previous &old : previous_)
        ::sigaction(old.signalNumber, &old.action, nullptr);
    const int writeEnd = signalWriteEnd;
    // Cleared before the close, so a late signal writes nothing to a closed descriptor.
    signalWriteEnd = -1;
    delete notifier_;
    if (writeEnd >= 0) ::close(writeEnd);
    if (readEnd_ >= 0) ::close(readEnd_);
}

void TerminationSignals::drain() {
    unsigned char bytes[64];
    for (;;) {
        const ssize_t got = ::read(readEnd_, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        // An empty non-blocking pipe (EAGAIN) or a closed one ends the drain.
        if (got <= 0) return;
        for (ssize_t i = 0; i < got; ++i)
            Q_EMIT received(bytes[i]);
    }
}
