#include "SocketTcp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SocketTcp
{
namespace
{

bool SetIntOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

bool SetTimeoutOption(int fd, int name, std::chrono::milliseconds timeout)
{
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, name, &tv, sizeof tv) == 0;
}

bool MakeAddress(const QByteArray &address, uint16_t port, sockaddr_in &out)
{
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    if (address.isEmpty()) {
        out.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    if (::inet_pton(AF_INET, address.constData(), &out.sin_addr) != 1) {
        errno = EADDRNOTAVAIL;
        return false;
    }
    return true;
}

// Waits for the non-blocking connect to finish; false with errno set.
bool FinishConnect(int fd, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        const int ms = static_cast<int>(std::min<long long>(left.count(), 1 << 30));
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            return false;
        if (err != 0) {
            errno = err;
            return false;
        }
        return true;
    }
}

} // namespace

QByteArray ResolveIPv4(const QByteArray &host)
{
    if (host.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &list) != 0 || !list)
        return {};
    QByteArray text;
    for (addrinfo *a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr)
            continue;
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
        const auto *b = reinterpret_cast<const unsigned char *>(&in->sin_addr.s_addr);
        text = QByteArray::number(b[0]) + '.' + QByteArray::number(b[1]) + '.' +
               QByteArray::number(b[2]) + '.' + QByteArray::number(b[3]);
        break;
    }
    ::freeaddrinfo(list);
    return text;
}

TTcpSocket::TTcpSocket(TTcpSocket &&other) noexcept : FFd(other.FFd)
{
    other.FFd = -1;
}

TTcpSocket &TTcpSocket::operator=(TTcpSocket &&other) noexcept
{
    if (this != &other) {
        Close();
        FFd = other.FFd;
        other.FFd = -1;
    }
    return *this;
}

TTcpSocket TTcpSocket::Create()
{
    return TTcpSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
}

bool TTcpSocket::SetReuseAddr(bool on)
{
    return SetIntOption(FFd, SOL_SOCKET, SO_REUSEADDR, on);
}

bool TTcpSocket::SetLinger(int seconds)
{
    linger l{};
    l.l_onoff = seconds > 0 ? 1 : 0;
    l.l_linger = seconds > 0 ? seconds : 0;
    return ::setsockopt(FFd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool TTcpSocket::SetRecvTimeout(std::chrono::milliseconds timeout)
{
    return SetTimeoutOption(FFd, SO_RCVTIMEO, timeout);
}

bool TTcpSocket::SetSendTimeout(std::chrono::milliseconds timeout)
{
    return SetTimeoutOption(FFd, SO_SNDTIMEO, timeout);
}

bool TTcpSocket::SetRecvBufSize(int bytes)
{
    return SetIntOption(FFd, SOL_SOCKET, SO_RCVBUF, bytes);
}

bool TTcpSocket::SetSendBufSize(int bytes)
{
    return SetIntOption(FFd, SOL_SOCKET, SO_SNDBUF, bytes);
}

bool TTcpSocket::SetNoDelay(bool on)
{
    return SetIntOption(FFd, IPPROTO_TCP, TCP_NODELAY, on);
}

bool TTcpSocket::Bind(const QByteArray &address, uint16_t port)
{
    sockaddr_in a;
    if (!MakeAddress(address, port, a))
        return false;
    return ::bind(FFd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
}

bool TTcpSocket::Connect(const QByteArray &address, uint16_t port,
                         std::chrono::milliseconds timeout)
{
    sockaddr_in a;
    if (address.isEmpty()) {
        errno = EDESTADDRREQ;
        return false;
    }
    if (!MakeAddress(address, port, a))
        return false;
    const int flags = ::fcntl(FFd, F_GETFL);
    if (flags < 0 || ::fcntl(FFd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool ok = ::connect(FFd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    if (!ok && (errno == EINPROGRESS || errno == EINTR))
        ok = FinishConnect(FFd, timeout);
    const int saved = errno;
    if (::fcntl(FFd, F_SETFL, flags) < 0)
        return false;
    errno = saved;
    return ok;
}

bool TTcpSocket::Listen(int backlog)
{
    return ::listen(FFd, backlog) == 0;
}

TTcpSocket TTcpSocket::Accept()
{
    for (;;) {
        const int fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        return TTcpSocket(fd);
    }
}

uint16_t TTcpSocket::LocalPort() const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(FFd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        return 0;
    return ntohs(a.sin_port);
}

ssize_t TTcpSocket::Send(const void *data, size_t size)
{
    for (;;) {
        const ssize_t n = ::send(FFd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

ssize_t TTcpSocket::Recv(void *data, size_t size)
{
    for (;;) {
        const ssize_t n = ::recv(FFd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

bool TTcpSocket::SendAll(const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = Send(p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool TTcpSocket::RecvAll(void *data, size_t size)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = Recv(p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void TTcpSocket::Shutdown()
{
    if (FFd >= 0)
        ::shutdown(FFd, SHUT_RDWR);
}

void TTcpSocket::Close()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
}

} // namespace SocketTcp
