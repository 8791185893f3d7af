#include "platform/qt/window/qt_single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/window/instance_message.h"

namespace {

constexpr int kTimeoutMs = 2000;

// The socket's address; false when the path does not fit one.
bool AddressOf(const QByteArray& path, sockaddr_un* address) {
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address->sun_path)
        return false;
    memcpy(address->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

// Waits up to what is left of `deadline` for `events` on `fd`.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

// One connection of a later start: its bytes until a whole line has come.
struct QtSingleInstance::Peer {
    int Fd = -1;
    QSocketNotifier* Readable = nullptr;
    std::string Received;
};

QtSingleInstance::QtSingleInstance(QString name) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    path_ = dir + QLatin1Char('/') + name + QStringLiteral(".socket");
}

QtSingleInstance::~QtSingleInstance() {
    for (auto& [fd, peer] : peers_) {
        delete peer->Readable;
        close(fd);
    }
    if (listening_ >= 0) {
        delete listener_;
        close(listening_);
        // The socket goes with the instance that listened on it.
        unlink(QFile::encodeName(path_).constData());
    }
}

bool QtSingleInstance::Send(const PostedMessage& message) {
    sockaddr_un address;
    if (!AddressOf(QFile::encodeName(path_), &address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    int connected = -1;
    for (;;) {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (connected == 0 || (errno != EAGAIN && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        // Every place in the running instance's queue is taken: try again.
        poll(nullptr, 0, 10);
    }
    if (connected != 0 && errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof error;
        connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? 0 : -1;
    }
    if (connected != 0) {
        close(fd);
        return false;
    }
    const std::string line = EncodeInstanceMessage(message);
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, deadline)) {
            continue;
        } else {
            break;
        }
    }
    // The running instance answers once it has taken the message.
    WaitFor(fd, POLLIN, deadline);
    close(fd);
    return true;
}

bool QtSingleInstance::Claim(const PostedMessage& message) {
    // A running instance answers on the socket.
    if (Send(message))
        return false;
    // Nobody answers: a socket left behind by an instance that died, or none.
    // The socket lies in the runtime directory, which only the user can
    // enter.
    const QByteArray path = QFile::encodeName(path_);
    sockaddr_un address;
    if (!AddressOf(path, &address))
        return true;  // no socket can be had: run without the single-instance rule
    unlink(path.constData());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, 50) == 0) {
        listening_ = fd;
        listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(listener_, &QSocketNotifier::activated, this, &QtSingleInstance::Accept);
        return true;
    }
    const bool taken = errno == EADDRINUSE;
    close(fd);
    // Another instance started at the same moment and won.
    if (taken && Send(message))
        return false;
    // No socket can be had: run without the single-instance rule.
    return true;
}

void QtSingleInstance::Accept() {
    for (;;) {
        const int fd = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto peer = std::make_unique<Peer>();
        peer->Fd = fd;
        peer->Readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(peer->Readable, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
        peers_.emplace(fd, std::move(peer));
    }
}

void QtSingleInstance::Read(int fd) {
    const auto found = peers_.find(fd);
    if (found == peers_.end())
        return;
    Peer& peer = *found->second;
    char bytes[256];
    bool ended = false;
    for (;;) {
        const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
        if (n > 0) {
            peer.Received.append(bytes, static_cast<size_t>(n));
            if (peer.Received.size() > kInstanceMessageMax)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended = n == 0 || errno != EAGAIN;
        break;
    }
    const size_t lineEnd = peer.Received.find('\n');
    if (lineEnd != std::string::npos) {
        // At most kInstanceMessageMax bytes of the line, its LF among them.
        const std::string line =
            peer.Received.substr(0, std::min(lineEnd + 1, kInstanceMessageMax));
        PostedMessage m;
        if (DecodeInstanceMessage(line, &m) && receiver_)
            receiver_(m);
        send(fd, "ok\n", 3, MSG_NOSIGNAL);
        Drop(fd);
        return;
    }
    // No line: too long to be one, or the other side has gone.
    if (ended || peer.Received.size() > kInstanceMessageMax)
        Drop(fd);
}

void QtSingleInstance::Drop(int fd) {
    const auto found = peers_.find(fd);
    if (found == peers_.end())
        return;
    found->second->Readable->setEnabled(false);
    found->second->Readable->deleteLater();
    close(fd);
    peers_.erase(found);
}
