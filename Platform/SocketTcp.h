#pragma once
// Blocking IPv4 TCP sockets over POSIX: what the framed connection, its test
// servers and the benchmarks need. Failures leave errno for the caller, which
// turns it into the system's own error texts. Sends never raise SIGPIPE.
//
// A call blocked in Recv, Send or Accept on one thread is woken by Shutdown
// from another; Close only after that thread is done, since the descriptor
// number can be reused at once.

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace SocketTcp
{

// The first IPv4 address of host ("%d.%d.%d.%d"); empty when the lookup fails.
QByteArray ResolveIPv4(const QByteArray &host);

class TTcpSocket
{
public:
    TTcpSocket() = default;
    ~TTcpSocket() { Close(); }
    TTcpSocket(TTcpSocket &&other) noexcept;
    TTcpSocket &operator=(TTcpSocket &&other) noexcept;
    TTcpSocket(const TTcpSocket &) = delete;
    TTcpSocket &operator=(const TTcpSocket &) = delete;

    // A new stream socket; invalid (errno set) on failure.
    static TTcpSocket Create();

    bool Valid() const { return FFd >= 0; }
    int Handle() const { return FFd; }

    bool SetReuseAddr(bool on);
    bool SetLinger(int seconds);                            // lingering only when seconds > 0
    bool SetRecvTimeout(std::chrono::milliseconds timeout); // 0 = none
    bool SetSendTimeout(std::chrono::milliseconds timeout); // 0 = none
    bool SetRecvBufSize(int bytes);
    bool SetSendBufSize(int bytes);
    bool SetNoDelay(bool on);

    // address: dotted IPv4, empty for any.
    bool Bind(const QByteArray &address, uint16_t port);
    // Connects within timeout (non-blocking connect and poll); the socket is
    // blocking again afterwards. ETIMEDOUT when the time ran out.
    bool Connect(const QByteArray &address, uint16_t port, std::chrono::milliseconds timeout);
    bool Listen(int backlog = 16);
    // The next connection; invalid once Shutdown was called.
    TTcpSocket Accept();
    uint16_t LocalPort() const;

    // One send or receive call (EINTR retried): bytes moved, 0 when the
    // peer closed (Recv), -1 with errno on failure.
    ssize_t Send(const void *data, size_t size);
    ssize_t Recv(void *data, size_t size);
    // Whole buffers, for helpers that need no per-call detail.
    bool SendAll(const void *data, size_t size);
    bool RecvAll(void *data, size_t size);

    void Shutdown();
    void Close();

private:
    explicit TTcpSocket(int fd) : FFd(fd) {}
    int FFd = -1;
};

} // namespace SocketTcp
