#include "VTCore_P2PRDClient.h"

#include "VTBugReport.h"
#include "VTException.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <climits>
#include <cstring>

namespace
{

constexpr const char *Unit = "VTCore_P2PRDClient";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

int32_t ReadI32(const uint8_t *p)
{
    return int32_t(P2P::ReadU32(p));
}

// Decodes a JPEG only when its announced size is the expected one (or, with
// an empty expectation, any size within the cap); a null image otherwise.
QImage DecodePicture(const uint8_t *data, uint32_t length, QSize expected)
{
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(length));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > P2PRD::MaxPicturePixels)
        return {};
    if (expected.isValid() && size != expected)
        return {};
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return {};
    return image;
}

} // namespace

namespace P2PRD
{

void WriteInputRecord(uint8_t *p, const TRemoteDesktopInputRecord &record)
{
    P2P::WriteU32(p, record.Message);
    P2P::WriteU32(p + 4, record.KeyCode);
    P2P::WriteU16(p + 8, record.X);
    P2P::WriteU16(p + 10, record.Y);
    P2P::WriteU32(p + 12, record.Button);
}

TRemoteDesktopInputRecord ReadInputRecord(const uint8_t *p)
{
    TRemoteDesktopInputRecord record;
    record.Message = P2P::ReadU32(p);
    record.KeyCode = P2P::ReadU32(p + 4);
    record.X = P2P::ReadU16(p + 8);
    record.Y = P2P::ReadU16(p + 10);
    record.Button = P2P::ReadU32(p + 12);
    return record;
}

QByteArray BuildInputDatagram(const P2P::TEndpoint &destination, uint32_t channelId,
                              const TRemoteDesktopInputRecord &record)
{
    QByteArray d(qsizetype(InputDatagramSize), '\0');
    auto *p = reinterpret_cast<uint8_t *>(d.data());
    P2P::WriteChannelHead(p, uint16_t(InputDatagramSize), InputDatagram, destination);
    P2P::WriteU32(p + 10, channelId);
    WriteInputRecord(p + InputRecordAt, record);
    return d;
}

QByteArray EncodeJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw Exception(QStringLiteral("JPEG coding failed: %1").arg(writer.errorString()));
    return bytes;
}

} // namespace P2PRD

// ---------------------------------------------------------------- client

TP2PRDClient::~TP2PRDClient()
{
    Disconnect();
}

void TP2PRDClient::ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from)
{
    // The base has checked Size and, for every channel type including 1007,
    // that the sender is the peer in use or the server's relay.
    TP2PClient::ProcP2PMsgItem(datagram, from);
    if (P2P::TypeOf(datagram) == P2PRD::InputDatagram)
        ProcMouseOrKeyEventMsg(datagram);
}

void TP2PRDClient::ProcMouseOrKeyEventMsg(P2P::Bytes datagram)
{
    Guarded(Site("TP2PRDClient.ProcMouseOrKeyEventMsg"), [&] {
        if (datagram.size() < P2PRD::InputDatagramSize)
            return;
        const uint32_t id = P2P::ReadU32(datagram.data() + 10);
        if (id > uint32_t(INT_MAX))
            return;
        const TRemoteDesktopInputRecord record =
            P2PRD::ReadInputRecord(datagram.data() + P2PRD::InputRecordAt);
        std::lock_guard guard(Channels().Mutex());
        if (auto *requester = dynamic_cast<TP2PRDRequester *>(Channels().FindChannel(int(id))))
            requester->OnMouseOrKeyEvent(record);
    });
}

// ---------------------------------------------------------------- viewer

TP2PRDControler::TP2PRDControler() : FScreenBitmap(0, 0, QImage::Format_RGB16)
{
    SetSyncDeliver(true);
}

TP2PRDControler::~TP2PRDControler()
{
    Stop();
    SetP2PClient(nullptr);
}

void TP2PRDControler::Start()
{
    Guarded(Site("TP2PRDControler.Start"), [&] { TP2PNoLossChannel::Start(); });
}

void TP2PRDControler::Stop()
{
    Guarded(Site("TP2PRDControler.Stop"), [&] { TP2PNoLossChannel::Stop(); });
}

void TP2PRDControler::SendControlMessage(const TRemoteDesktopInputRecord &input)
{
    Guarded(Site("TP2PRDControler.SendControlMessage"), [&] {
        WithClient([&](TP2PClient *client) {
            if (!client || !client->Registered())
                return;
            const QByteArray d = P2PRD::BuildInputDatagram(P2P::EndpointOf(client->PeerAddr()),
                                                           uint32_t(RemoteChannelId()), input);
            client->QueueDatagram(P2P::BytesOf(d));
        });
    });
}

void TP2PRDControler::RecvData(const uint8_t *buffer, uint32_t length)
{
    Guarded(Site("TP2PRDControler.RecvData"), [&] {
        if (!Active() || length == 0)
            return;
        switch (buffer[0]) {
        case P2PRD::CmdScreenInfo:
            ProcessRDCmd_ScreenInfo(buffer, length);
            break;
        case P2PRD::CmdBlockData:
            ProcessRDCmd_BlockData(buffer, length);
            break;
        default:
            break;
        }
    });
}

void TP2PRDControler::ProcessRDCmd_ScreenInfo(const uint8_t *buffer, uint32_t length)
{
    constexpr const char *Method = "TP2PRDControler.ProcessRDCmd_ScreenInfo";
    Guarded(Site(Method), [&] {
        if (length <= P2PRD::ScreenInfoHeadSize) {
            Drop(Method, QStringLiteral("screen message of %1 bytes").arg(length));
            return;
        }
        const QSize size(P2P::ReadU16(buffer + 1), P2P::ReadU16(buffer + 3));
        // The picture must be the screen it announces, so that later blocks
        // checked against that screen always fit the image.
        QImage picture = DecodePicture(buffer + P2PRD::ScreenInfoHeadSize,
                                       length - uint32_t(P2PRD::ScreenInfoHeadSize), size);
        if (picture.isNull()) {
            Drop(Method, QStringLiteral("the screen picture (%1 x %2) does not decode")
                             .arg(size.width())
                             .arg(size.height()));
            return;
        }
        FRemoteScreenWidth = size.width();
        FRemoteScreenHeight = size.height();
        FScreenBitmap = picture.convertToFormat(QImage::Format_RGB32);
        Repaint();
    });
}

void TP2PRDControler::ProcessRDCmd_BlockData(const uint8_t *buffer, uint32_t length)
{
    constexpr const char *Method = "TP2PRDControler.ProcessRDCmd_BlockData";
    Guarded(Site(Method), [&] {
        if (length <= P2PRD::BlockDataHeadSize) {
            Drop(Method, QStringLiteral("block message of %1 bytes").arg(length));
            return;
        }
        const qint64 left = ReadI32(buffer + 1), top = ReadI32(buffer + 5);
        const qint64 right = ReadI32(buffer + 9), bottom = ReadI32(buffer + 13);
        // Only a rectangle inside the announced screen (and so inside the
        // assembled image) is drawn; a block before any screen has none.
        const bool inside = left >= 0 && top >= 0 && left < right && top < bottom &&
                            right <= FRemoteScreenWidth && bottom <= FRemoteScreenHeight &&
                            FScreenBitmap.width() >= right && FScreenBitmap.height() >= bottom;
        if (!inside) {
            Drop(Method, QStringLiteral("block (%1, %2)-(%3, %4) outside the screen")
                             .arg(left)
                             .arg(top)
                             .arg(right)
                             .arg(bottom));
            return;
        }
        const QSize size(int(right - left), int(bottom - top));
        QImage block = DecodePicture(buffer + P2PRD::BlockDataHeadSize,
                                     length - uint32_t(P2PRD::BlockDataHeadSize), size);
        if (block.isNull()) {
            Drop(Method, QStringLiteral("the block picture does not decode"));
            return;
        }
        block = block.convertToFormat(FScreenBitmap.format());
        const int bytesPerPixel = FScreenBitmap.depth() / 8;
        const size_t rowBytes = size_t(size.width()) * size_t(bytesPerPixel);
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(FScreenBitmap.scanLine(int(top) + y) + left * bytesPerPixel,
                        block.constScanLine(y), rowBytes);
        Repaint();
    });
}

void TP2PRDControler::Drop(const char *method, const QString &why)
{
    ++FDropped;
    TVTBugReport::ReportError(QStringLiteral("message dropped: ") + why,
                              QString::fromLatin1(CorePackage), QString::fromLatin1(Unit),
                              QString::fromLatin1(method));
}

void TP2PRDControler::Repaint()
{
    if (OnRepaint)
        OnRepaint(*this);
}
