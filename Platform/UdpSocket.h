#pragma once
// A blocking IPv4 UDP socket whose receive can be woken from another thread.
// A receive waits in poll() on the socket and on an eventfd; Wake() signals
// the eventfd, so a thread blocked in ReceiveFrom returns without the socket
// being closed under it (closing first would let the descriptor be reused
// while the receiver still holds it).

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

class TUdpSocket
{
public:
    TUdpSocket();
    ~TUdpSocket();
    TUdpSocket(const TUdpSocket &) = delete;
    TUdpSocket &operator=(const TUdpSocket &) = delete;

    // Each step returns 0 or the system error code.
    int Create();
    int SetReuseAddress(bool value);
    int SetReceiveBufferSize(int bytes);
    int SetSendBufferSize(int bytes);
    int SetReceiveTimeout(int milliseconds); // 0: none
    int SetSendTimeout(int milliseconds);    // 0: none
    int Bind(const sockaddr_in &address);
    // The address the socket is bound to (port in network byte order).
    sockaddr_in LocalAddress() const;

    bool IsOpen() const;
    // Sends one datagram; the number of bytes sent, or -1 with errno set.
    ssize_t SendTo(const void *data, size_t length, const sockaddr_in &to);

    // Outcomes of ReceiveFrom besides a datagram.
    static constexpr ssize_t Woken = -2;
    static constexpr ssize_t TimedOut = -3;
    // Blocks until a datagram arrives and returns its full length, which is
    // larger than capacity when it was cut short; returns Woken after Wake(),
    // TimedOut when timeoutMs (-1: none) passed first, or -1 with error set
    // when the socket fails.
    ssize_t ReceiveFrom(void *buffer, size_t capacity, sockaddr_in &from, int &error,
                        int timeoutMs = -1);

    // Wakes a blocked ReceiveFrom; every later receive returns Woken until the
    // socket is created again. Safe from any thread.
    void Wake();
    // Closes the socket; the caller has made sure no thread is receiving.
    void Close();

private:
    std::atomic<int> FSocket{-1}; // probes may send while another thread closes
    int FWakeFd = -1;             // lives as long as the object
};
