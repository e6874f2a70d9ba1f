#include "VTCore_P2PDatagrams.h"

#include <QStringList>

#include <arpa/inet.h>

#include <cstring>

namespace P2P
{

TEndpoint EndpointOf(const sockaddr_in &address)
{
    return {address.sin_addr.s_addr, address.sin_port};
}

sockaddr_in SockAddrOf(const TEndpoint &endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.Addr;
    address.sin_port = endpoint.Port;
    return address;
}

bool SameEndpoint(const sockaddr_in &a, const sockaddr_in &b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

QString AddrToText(uint32_t addr)
{
    in_addr a{};
    a.s_addr = addr;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof(text));
    return QString::fromLatin1(text);
}

bool ParseDotted(const QString &text, uint32_t &addr)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    uint32_t hostOrder = 0;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const uint value = part.toUInt();
        if (value > 255)
            return false;
        hostOrder = (hostOrder << 8) | value;
    }
    addr = htonl(hostOrder);
    return true;
}

uint16_t PortToNet(int port)
{
    return htons(uint16_t(port));
}

int PortFromNet(uint16_t port)
{
    return ntohs(port);
}

uint16_t ReadU16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void WriteU16(uint8_t *p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

void WriteU32(uint8_t *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

namespace
{

// Addresses and ports travel as the socket address holds them in memory.
void WriteEndpoint(uint8_t *p, const TEndpoint &e)
{
    std::memcpy(p, &e.Addr, 4);
    std::memcpy(p + 4, &e.Port, 2);
}

TEndpoint ReadEndpoint(const uint8_t *p)
{
    TEndpoint e;
    std::memcpy(&e.Addr, p, 4);
    std::memcpy(&e.Port, p + 4, 2);
    return e;
}

uint8_t *Data(QByteArray &a)
{
    return reinterpret_cast<uint8_t *>(a.data());
}

QByteArray NewDatagram(size_t size, uint16_t type)
{
    QByteArray a(qsizetype(size), '\0');
    WriteU16(Data(a), uint16_t(size));
    WriteU16(Data(a) + 2, type);
    return a;
}

} // namespace

bool SizeMatches(Bytes d)
{
    return d.size() >= HeadSize && SizeOf(d) == d.size();
}

QByteArray BuildRegisterRequest()
{
    return NewDatagram(HeadSize, RegisterRequest);
}

QByteArray BuildRegisterAnswer(const TRegisterAnswer &answer)
{
    QByteArray a = NewDatagram(RegisterAnswerMinSize, RegisterAnswer);
    WriteEndpoint(Data(a) + 4, answer.Reflexive);
    Data(a)[10] = answer.Result;
    return a;
}

bool ParseRegisterAnswer(Bytes d, TRegisterAnswer &answer)
{
    if (d.size() < RegisterAnswerMinSize || TypeOf(d) != RegisterAnswer)
        return false;
    answer.Reflexive = ReadEndpoint(d.data() + 4);
    answer.Result = d[10];
    return true;
}

QByteArray BuildProbe(const TProbe &probe)
{
    QByteArray a = NewDatagram(ProbeSize, probe.Type);
    WriteEndpoint(Data(a) + 4, probe.Source);
    WriteEndpoint(Data(a) + 10, probe.Target);
    return a;
}

bool ParseProbe(Bytes d, TProbe &probe)
{
    if (d.size() < ProbeSize)
        return false;
    probe.Type = TypeOf(d);
    if (probe.Type < Probe || probe.Type > ConfirmAnswer)
        return false;
    probe.Source = ReadEndpoint(d.data() + 4);
    probe.Target = ReadEndpoint(d.data() + 10);
    return true;
}

void WriteChannelHead(uint8_t *d, uint16_t size, uint16_t type, const TEndpoint &destination)
{
    WriteU16(d, size);
    WriteU16(d + 2, type);
    WriteEndpoint(d + 4, destination);
}

bool ParseChannelDestination(Bytes d, TEndpoint &destination)
{
    if (d.size() < 10)
        return false;
    destination = ReadEndpoint(d.data() + 4);
    return true;
}

int ChannelIdByte(Bytes d)
{
    return d.size() >= ChannelHeadSize ? d[10] : -1;
}

uint32_t PieceCount(uint32_t totalLength)
{
    return uint32_t((uint64_t(totalLength) + MaxPieceData - 1) / MaxPieceData);
}

QByteArray BuildPiece(const TPieceHead &head, const uint8_t *data)
{
    QByteArray a = NewDatagram(PieceHeadSize + head.PieceLength, ReliablePiece);
    uint8_t *p = Data(a);
    WriteEndpoint(p + 4, head.Destination);
    p[10] = head.ChannelId;
    WriteU32(p + 11, head.MessageNumber);
    WriteU32(p + 15, head.TotalLength);
    WriteU16(p + 19, head.PieceNumber);
    WriteU16(p + 21, head.PieceLength);
    if (head.PieceLength > 0)
        std::memcpy(p + PieceHeadSize, data, head.PieceLength);
    return a;
}

bool ParsePiece(Bytes d, TPieceHead &head)
{
    if (d.size() < PieceHeadSize || TypeOf(d) != ReliablePiece)
        return false;
    const uint8_t *p = d.data();
    TPieceHead h;
    h.Destination = ReadEndpoint(p + 4);
    h.ChannelId = p[10];
    h.MessageNumber = ReadU32(p + 11);
    h.TotalLength = ReadU32(p + 15);
    h.PieceNumber = ReadU16(p + 19);
    h.PieceLength = ReadU16(p + 21);
    if (SizeOf(d) != d.size() || d.size() != PieceHeadSize + h.PieceLength)
        return false;
    if (h.TotalLength == 0 || h.TotalLength > MaxMessageLength)
        return false;
    const uint32_t count = PieceCount(h.TotalLength);
    if (h.PieceNumber < 1 || h.PieceNumber > count)
        return false;
    const uint32_t expected = h.PieceNumber < count
                                  ? uint32_t(MaxPieceData)
                                  : h.TotalLength - (count - 1) * uint32_t(MaxPieceData);
    if (h.PieceLength != expected)
        return false;
    head = h;
    return true;
}

QByteArray BuildAck(const TAck &ack)
{
    QByteArray a = NewDatagram(AckSize, ReliableAck);
    uint8_t *p = Data(a);
    WriteEndpoint(p + 4, ack.Destination);
    WriteU32(p + 10, ack.ChannelId);
    WriteU32(p + 14, ack.MessageNumber);
    WriteU16(p + 18, ack.PieceNumber);
    return a;
}

bool ParseAck(Bytes d, TAck &ack)
{
    if (d.size() < AckSize || TypeOf(d) != ReliableAck)
        return false;
    const uint8_t *p = d.data();
    ack.Destination = ReadEndpoint(p + 4);
    ack.ChannelId = ReadU32(p + 10);
    ack.MessageNumber = ReadU32(p + 14);
    ack.PieceNumber = ReadU16(p + 18);
    return true;
}

} // namespace P2P
