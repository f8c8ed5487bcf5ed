/*
 * A blocking-socket HTTP server on its own thread, serving a single connection. The constructor
 * binds a free loopback port and starts serve. serve reads the request head, sends according to
 * the behaviour, then polls until the client closes or stopping_ is set. A client close sets
 * closed_ under the mutex and wakes waitForClientClose. The destructor sets stopping_ and shuts
 * the listener down so that a blocked accept returns, then joins.
 */
#include "StreamingStandIn.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Loops over partial sends, adding each to `sent`. MSG_NOSIGNAL turns a write to a closed peer
// into an error rather than SIGPIPE, and false means the client is gone.
bool sendAll(int socket, const QByteArray &bytes, std::atomic<qint64> &sent) {
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (n <= 0) return false;
        offset += n;
        sent += n;
    }
    return true;
}

// Reads until the end of the request's head; false when the client went first.
bool readHead(int socket) {
    // Accumulates received bytes until the blank line that ends the head.
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n")) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        head.append(buffer, n);
    }
    return true;
}

} // namespace

StreamingStandIn::StreamingStandIn(Behaviour behaviour) : behaviour_(behaviour) {
    // SOCK_CLOEXEC keeps the socket out of child processes.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves port 0, so the kernel picks one, and getsockname reads it back.
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener_, 4);
    ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

StreamingStandIn::~StreamingStandIn() {
    // stopping_ is set first, so loops that wake up see it; the shutdown makes a pending accept4
    // fail, and serve then returns.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

QString StreamingStandIn::url() const { return QStringLiteral("http://127.0.0.1:%1/body").arg(port_); }

// The predicate covers a close that happened before the wait; the result is false on time-out.
bool StreamingStandIn::waitForClientClose(double seconds) {
    std::unique_lock lock(mutex_);
    return closedChanged_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return closed_; });
}

void StreamingStandIn::markClosed() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    closedChanged_.notify_all();
}

void StreamingStandIn::serve() {
    // Only one connection is ever accepted.
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) return;
    // When the client leaves before finishing its head, every send is skipped and the close is
    // reported below.
    bool open = readHead(socket);
    const QByteArray block(64 * 1024, 'x');
    switch (behaviour_) {
    case Behaviour::Endless:
        open = open && sendAll(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", sent_);
        while (open && !stopping_)
            open = sendAll(socket, block, sent_);
        break;
    case Behaviour::Drip:
        // At one byte per 50 ms, the 900000-byte body would take 45000 s, so only the client can
        // end it.
        open = open && sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 900000\r\n\r\n", sent_);
        while (open && !stopping_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            open = sendAll(socket, "x", sent_);
        }
        break;
    case Behaviour::Reset: {
        open = open && sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 900000\r\n\r\n", sent_) &&
               sendAll(socket, block, sent_);
        // Linger on with a zero time-out makes close reset the connection instead of closing it in
        // order; the close is reported at once, without waiting on the client.
        const linger reset{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(socket);
        return markClosed();
    }
    // Sends nothing and goes straight to waiting for the client to close.
    case Behaviour::Silent:
        break;
    case Behaviour::EndlessHeader:
    case Behaviour::DripHeader: {
        const bool drip = behaviour_ == Behaviour::DripHeader;
        // Lines of 1000 or 40 filler bytes with no blank line after them, so the head never ends.
        const QByteArray line = "X-Filler: " + QByteArray(drip ? 40 : 1000, 'h') + "\r\n";
        open = open && sendAll(socket, "HTTP/1.1 200 OK\r\n", sent_);
        while (open && !stopping_) {
            if (drip) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            open = sendAll(socket, line, sent_);
        }
        break;
    }
    }
    // The client closing shows as the end of its stream.
    char buffer[4096];
    while (open && !stopping_) {
        pollfd wait{socket, POLLIN, 0};
        // The 50 ms poll lets stopping_ be checked while the client stays quiet.
        if (::poll(&wait, 1, 50) <= 0) continue;
        open = ::recv(socket, buffer, sizeof buffer, 0) > 0;
    }
    ::close(socket);
    // Only a client that closed is reported; a stop by the destructor is not.
    if (!open) markClosed();
}
