#pragma once
// Layouts of the peer-to-peer datagrams: little-endian and packed; IPv4
// addresses and ports are carried exactly as a socket address holds them
// (network byte order). Every parser checks the length it was given before
// it reads a field, since every datagram comes from the network.

#include <QByteArray>
#include <QString>

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace P2P
{

using Bytes = std::span<const uint8_t>;

// Datagram types.
enum : uint16_t {
    RegisterRequest = 1,
    RegisterAnswer = 2,
    Probe = 4,
    ProbeAnswer = 5,
    ProbeConfirm = 6,
    ConfirmAnswer = 7,
    FirstChannelType = 1001, // channel datagrams: 1001 and up
    ReliablePiece = 1008,
    ReliableAck = 1009,
};

inline constexpr size_t HeadSize = 4;
inline constexpr size_t MaxDatagram = 1500;
inline constexpr size_t RegisterAnswerMinSize = 11;
inline constexpr size_t ProbeSize = 16;
inline constexpr size_t ChannelHeadSize = 11; // head, destination, one-byte channel id

// Reliable channel layouts.
inline constexpr size_t PieceHeadSize = 23;
inline constexpr size_t MaxPieceData = 1001;
inline constexpr uint32_t MaxMessageLength = 65535u * MaxPieceData; // 16-bit piece numbers
inline constexpr size_t AckSize = 20;

// An IPv4 address and port, both in network byte order.
struct TEndpoint {
    uint32_t Addr = 0;
    uint16_t Port = 0;
    bool operator==(const TEndpoint &) const = default;
};

TEndpoint EndpointOf(const sockaddr_in &address);
sockaddr_in SockAddrOf(const TEndpoint &endpoint);
bool SameEndpoint(const sockaddr_in &a, const sockaddr_in &b);

// Dotted text of an address in network byte order.
QString AddrToText(uint32_t addr);
// Exactly four dot-separated decimal parts from 0 to 255; false otherwise.
bool ParseDotted(const QString &text, uint32_t &addr);
// Port in host order to network order and back.
uint16_t PortToNet(int port);
int PortFromNet(uint16_t port);

// Little-endian field access; the caller has checked the length.
uint16_t ReadU16(const uint8_t *p);
uint32_t ReadU32(const uint8_t *p);
void WriteU16(uint8_t *p, uint16_t value);
void WriteU32(uint8_t *p, uint32_t value);

// Size and Type of a datagram of at least HeadSize bytes.
inline uint16_t SizeOf(Bytes d)
{
    return ReadU16(d.data());
}
inline uint16_t TypeOf(Bytes d)
{
    return ReadU16(d.data() + 2);
}
// True when the datagram has a head and its Size field equals its length.
bool SizeMatches(Bytes d);

QByteArray BuildRegisterRequest();

struct TRegisterAnswer {
    TEndpoint Reflexive;
    uint8_t Result = 0;
};
QByteArray BuildRegisterAnswer(const TRegisterAnswer &answer);
bool ParseRegisterAnswer(Bytes d, TRegisterAnswer &answer);

// Types 4 to 7.
struct TProbe {
    uint16_t Type = Probe;
    TEndpoint Source;
    TEndpoint Target;
};
QByteArray BuildProbe(const TProbe &probe);
bool ParseProbe(Bytes d, TProbe &probe);

// Channel datagrams: destination at offsets 4 and 8, channel id byte at 10.
void WriteChannelHead(uint8_t *d, uint16_t size, uint16_t type, const TEndpoint &destination);
bool ParseChannelDestination(Bytes d, TEndpoint &destination);
// Channel id of a channel datagram with a one-byte id; -1 when too short.
int ChannelIdByte(Bytes d);

// Reliable piece (type 1008).
struct TPieceHead {
    TEndpoint Destination;
    uint8_t ChannelId = 0;
    uint32_t MessageNumber = 0;
    uint32_t TotalLength = 0;
    uint16_t PieceNumber = 0;
    uint16_t PieceLength = 0;
};
// Number of pieces a message of totalLength bytes is cut into.
uint32_t PieceCount(uint32_t totalLength);
// The whole datagram: head followed by head.PieceLength bytes of data.
QByteArray BuildPiece(const TPieceHead &head, const uint8_t *data);
// Accepts a piece only when its sizes, piece number and total length agree:
// Size = length = piece length + 23, 0 < T <= MaxMessageLength, piece number
// in 1..PieceCount(T), and the piece length is 1001 or, for the last piece,
// what is left of T.
bool ParsePiece(Bytes d, TPieceHead &head);

// Reliable acknowledgement (type 1009).
struct TAck {
    TEndpoint Destination;
    uint32_t ChannelId = 0;
    uint32_t MessageNumber = 0;
    uint16_t PieceNumber = 0;
};
QByteArray BuildAck(const TAck &ack);
bool ParseAck(Bytes d, TAck &ack);

inline Bytes BytesOf(const QByteArray &a)
{
    return Bytes(reinterpret_cast<const uint8_t *>(a.constData()), size_t(a.size()));
}

} // namespace P2P
