#include "UdpSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{

int SetIntOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof(value)) == 0 ? 0 : errno;
}

int SetTimeOption(int fd, int name, int milliseconds)
{
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    return ::setsockopt(fd, SOL_SOCKET, name, &tv, sizeof(tv)) == 0 ? 0 : errno;
}

} // namespace

TUdpSocket::TUdpSocket() : FWakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TUdpSocket::~TUdpSocket()
{
    Close();
    if (FWakeFd >= 0)
        ::close(FWakeFd);
}

int TUdpSocket::Create()
{
    Close();
    if (FWakeFd < 0)
        return EMFILE;
    // A wake-up left from the previous life of the socket must not end the
    // first receive of this one.
    eventfd_t drained;
    while (::eventfd_read(FWakeFd, &drained) == 0) {
    }
    FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return FSocket >= 0 ? 0 : errno;
}

int TUdpSocket::SetReuseAddress(bool value)
{
    return SetIntOption(FSocket, SOL_SOCKET, SO_REUSEADDR, value ? 1 : 0);
}

int TUdpSocket::SetReceiveBufferSize(int bytes)
{
    return SetIntOption(FSocket, SOL_SOCKET, SO_RCVBUF, bytes);
}

int TUdpSocket::SetSendBufferSize(int bytes)
{
    return SetIntOption(FSocket, SOL_SOCKET, SO_SNDBUF, bytes);
}

int TUdpSocket::SetReceiveTimeout(int milliseconds)
{
    return SetTimeOption(FSocket, SO_RCVTIMEO, milliseconds);
}

int TUdpSocket::SetSendTimeout(int milliseconds)
{
    return SetTimeOption(FSocket, SO_SNDTIMEO, milliseconds);
}

int TUdpSocket::Bind(const sockaddr_in &address)
{
    return ::bind(FSocket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0
               ? 0
               : errno;
}

sockaddr_in TUdpSocket::LocalAddress() const
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof(address);
    if (FSocket < 0 ||
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        address = sockaddr_in{};
        address.sin_family = AF_INET;
    }
    return address;
}

bool TUdpSocket::IsOpen() const
{
    return FSocket >= 0;
}

ssize_t TUdpSocket::SendTo(const void *data, size_t length, const sockaddr_in &to)
{
    const int fd = FSocket.load();
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t sent;
    do {
        sent = ::sendto(fd, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to),
                        sizeof(to));
    } while (sent < 0 && errno == EINTR);
    return sent;
}

ssize_t TUdpSocket::ReceiveFrom(void *buffer, size_t capacity, sockaddr_in &from, int &error,
                                int timeoutMs)
{
    error = 0;
    const int fd = FSocket.load();
    if (fd < 0) {
        error = EBADF;
        return -1;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            wait = int(std::max<long long>(0, left.count()));
        }
        const int ready = ::poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return -1;
        }
        if (ready == 0)
            return TimedOut;
        if (fds[1].revents != 0)
            return Woken;
        if (fds[0].revents & POLLNVAL) {
            error = EBADF;
            return -1;
        }
        socklen_t fromLength = sizeof(from);
        // MSG_TRUNC makes the result the datagram's real length, so a cut
        // datagram is told apart from one that fitted.
        const ssize_t received = ::recvfrom(fd, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC,
                                            reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (received >= 0)
            return received;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            continue;
        error = errno;
        return -1;
    }
}

void TUdpSocket::Wake()
{
    if (FWakeFd >= 0)
        ::eventfd_write(FWakeFd, 1);
}

void TUdpSocket::Close()
{
    const int fd = FSocket.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}
