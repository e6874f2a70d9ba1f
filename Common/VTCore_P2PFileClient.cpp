#include "VTCore_P2PFileClient.h"

#include "CRC32.h"
#include "VTBugReport.h"
#include "VTCore_P2PFileReceiver.h"
#include "VTCore_P2PFileSender.h"
#include "VTEvent.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr const char *Unit = "VTCore_P2PFileClient";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

constexpr size_t NumberAt = 11;
constexpr uint32_t EventWindowMs = 600;

int64_t ReadI64(const uint8_t *p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return int64_t(v);
}

void WriteI64(uint8_t *p, int64_t value)
{
    auto v = uint64_t(value);
    for (int i = 0; i < 8; ++i, v >>= 8)
        p[i] = uint8_t(v & 0xFF);
}

uint32_t Checksum(const uint8_t *d, size_t count)
{
    uint32_t crc = 0;
    CalcCRC32(d, uint32_t(count), crc);
    return crc;
}

// Length, Size, Type and checksum of a fixed-size file datagram.
bool Valid(P2P::Bytes d, size_t size, uint16_t type, size_t checked)
{
    return d.size() == size && P2P::SizeOf(d) == size && P2P::TypeOf(d) == type &&
           P2P::ReadU32(d.data() + checked) == Checksum(d.data(), checked);
}

} // namespace

namespace P2PFile
{

int64_t PieceCount(int64_t size)
{
    return size > 0 ? (size + PieceSize - 1) / PieceSize : 0;
}

int64_t BlockCount(int64_t size)
{
    return size > 0 ? (size + BlockSize - 1) / BlockSize : 0;
}

namespace
{
int64_t UnitLength(int64_t size, int64_t n, int64_t unit)
{
    if (size <= 0 || n < 1 || n > (size + unit - 1) / unit)
        return 0;
    return std::min(unit, size - (n - 1) * unit);
}
} // namespace

int64_t PieceLength(int64_t size, int64_t piece)
{
    return UnitLength(size, piece, PieceSize);
}

int64_t BlockLength(int64_t size, int64_t block)
{
    return UnitLength(size, block, BlockSize);
}

TBlockBit BlockBit(int64_t block)
{
    return {(block - 1) / 8, uint8_t(0x80u >> (block % 8))};
}

QByteArray BuildPiece(const P2P::TEndpoint &destination, uint8_t channelId, int64_t number,
                      const uint8_t *data, uint16_t length)
{
    QByteArray a(int(PieceDatagramSize), '\0');
    auto *d = reinterpret_cast<uint8_t *>(a.data());
    P2P::WriteChannelHead(d, uint16_t(PieceDatagramSize), PieceType, destination);
    d[10] = channelId;
    WriteI64(d + NumberAt, number);
    length = uint16_t(std::min<int64_t>(length, PieceSize));
    P2P::WriteU16(d + 19, length);
    if (length)
        std::memcpy(d + PieceDataAt, data, length);
    P2P::WriteU32(d + PieceCheckedBytes, Checksum(d, PieceCheckedBytes));
    return a;
}

bool ParsePiece(P2P::Bytes d, TPiece &piece)
{
    if (!Valid(d, PieceDatagramSize, PieceType, PieceCheckedBytes))
        return false;
    const uint16_t length = P2P::ReadU16(d.data() + 19);
    if (length == 0 || length > PieceSize)
        return false;
    P2P::ParseChannelDestination(d, piece.Destination);
    piece.ChannelId = d[10];
    piece.Number = ReadI64(d.data() + NumberAt);
    piece.Length = length;
    piece.Data = d.data() + PieceDataAt;
    return true;
}

QByteArray BuildAck(const TAck &ack)
{
    QByteArray a(int(AckDatagramSize), '\0');
    auto *d = reinterpret_cast<uint8_t *>(a.data());
    P2P::WriteChannelHead(d, uint16_t(AckDatagramSize), AckType, ack.Destination);
    d[10] = ack.ChannelId;
    WriteI64(d + NumberAt, ack.Number);
    P2P::WriteU32(d + AckCheckedBytes, Checksum(d, AckCheckedBytes));
    return a;
}

bool ParseAck(P2P::Bytes d, TAck &ack)
{
    if (!Valid(d, AckDatagramSize, AckType, AckCheckedBytes))
        return false;
    P2P::ParseChannelDestination(d, ack.Destination);
    ack.ChannelId = d[10];
    ack.Number = ReadI64(d.data() + NumberAt);
    return true;
}

} // namespace P2PFile

TP2PFileClient::~TP2PFileClient()
{
    Disconnect();
}

void TP2PFileClient::SendNow(P2P::Bytes datagram)
{
    SendTo(datagram, Direct() ? PeerAddr() : ServerAddr());
}

void TP2PFileClient::SendNow(TP2PClient &client, P2P::Bytes datagram)
{
    if (auto *file = dynamic_cast<TP2PFileClient *>(&client))
        file->SendNow(datagram);
    else
        client.QueueDatagram(datagram);
}

void TP2PFileClient::ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from)
{
    // The base has checked Size against the length and that channel data
    // comes from the peer in use or the server.
    TP2PClient::ProcP2PMsgItem(datagram, from);
    switch (P2P::TypeOf(datagram)) {
    case P2PFile::PieceType:
        ProcFileDataMsg(datagram);
        break;
    case P2PFile::AckType:
        ProcFileDataAckMsg(datagram);
        break;
    default:
        break;
    }
}

void TP2PFileClient::ProcFileDataMsg(P2P::Bytes datagram)
{
    Guarded(Site("TP2PFileClient.ProcFileDataMsg"), [&] {
        P2PFile::TPiece piece;
        if (!P2PFile::ParsePiece(datagram, piece)) {
            ++FDroppedFile;
            return;
        }
        std::lock_guard guard(Channels().Mutex());
        auto *receiver = dynamic_cast<TP2PFileReceiver *>(Channels().FindChannel(piece.ChannelId));
        if (!receiver || !receiver->HandlePiece(datagram, piece))
            ++FDroppedFile;
    });
}

void TP2PFileClient::ProcFileDataAckMsg(P2P::Bytes datagram)
{
    Guarded(Site("TP2PFileClient.ProcFileDataAckMsg"), [&] {
        P2PFile::TAck ack;
        if (!P2PFile::ParseAck(datagram, ack)) {
            ++FDroppedFile;
            return;
        }
        std::lock_guard guard(Channels().Mutex());
        auto *sender = dynamic_cast<TP2PFileSender *>(Channels().FindChannel(ack.ChannelId));
        if (!sender) {
            ++FDroppedFile;
            return;
        }
        sender->GetArrivedPieceReport(ack.Number);
    });
}

TP2PFileRate::TP2PFileRate() : FRate(std::make_unique<TP2PRate>()) {}

bool TP2PFileRate::Update(uint32_t count, double &rate)
{
    std::lock_guard guard(FLock);
    FRate->Update(count);
    const int64_t now = SteadyMilliseconds();
    if (!FBegun) {
        FBegun = true;
        FEventTick = now;
        return false;
    }
    if (now - FEventTick < EventWindowMs)
        return false;
    FEventTick = now;
    rate = FRate->Value();
    return true;
}

double TP2PFileRate::Value() const
{
    std::lock_guard guard(FLock);
    return FRate->Value();
}

void TP2PFileRate::Reset()
{
    std::lock_guard guard(FLock);
    FRate = std::make_unique<TP2PRate>();
    FBegun = false;
}

uint32_t TP2PFileChannel::CachedBytes() const
{
    std::lock_guard guard(FCacheLock);
    return FCachedBytes;
}

TP2PFileBlockPtr TP2PFileChannel::Input(const uint8_t *data, uint32_t length, int64_t block)
{
    return Guarded(Site("TP2PFileChannel.Input"), [&]() -> TP2PFileBlockPtr {
        auto record = std::make_shared<TP2PFileBlock>();
        record->Block = block;
        record->Data = QByteArray(reinterpret_cast<const char *>(data), int(length));
        std::lock_guard guard(FCacheLock);
        while (!FBlocks.empty() && uint64_t(CacheLimit()) < uint64_t(length) + FCachedBytes) {
            FCachedBytes -= uint32_t(FBlocks.front()->Data.size());
            FBlocks.pop_front();
        }
        FBlocks.push_back(record);
        FCachedBytes += length;
        return record;
    });
}

TP2PFileBlockPtr TP2PFileChannel::FindBlock(int64_t block) const
{
    std::lock_guard guard(FCacheLock);
    for (const auto &record : FBlocks)
        if (record->Block == block)
            return record;
    return nullptr;
}

void TP2PFileChannel::ClearCache()
{
    std::lock_guard guard(FCacheLock);
    FBlocks.clear();
    FCachedBytes = 0;
}
