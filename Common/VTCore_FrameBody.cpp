#include "VTCore_FrameBody.h"

#include "BTDOC20.h"
#include "VTException.h"
#include "ZlibStream.h"

namespace
{

const QString EncryptDataNode = QStringLiteral("encryptdata");

// Reads the header first, so that a body that is no document fails before
// anything is built from it. A shared body's long values are read in place.
std::unique_ptr<TBTDOC20> LoadDocument(const QByteArray &body, bool shared)
{
    if (body.isEmpty())
        throw Exception(QStringLiteral("empty command document"));
    quint8 version = 0;
    QString name;
    TBTDOC20::PrefetchData(body.constData(), body.size(), version, name);
    auto document = std::make_unique<TBTDOC20>();
    if (shared)
        document->LoadShared(body);
    else
        document->Load(body.constData(), body.size());
    return document;
}

std::unique_ptr<TBTDOC20> Decode(const QByteArray &body, uint32_t compressed, qsizetype maxInflated,
                                 bool shared)
{
    if (compressed == FrameBodyPlain)
        return LoadDocument(body, shared);
    if (compressed != FrameBodyWrapped)
        throw Exception(QStringLiteral("unknown compressed flag %1").arg(compressed));

    const std::unique_ptr<TBTDOC20> wrapper = LoadDocument(body, shared);
    const TBTNode20 *node = wrapper->Nodes().FindNodeByName(EncryptDataNode);
    if (!node || node->NodeType() != nt20_Binary)
        throw Exception(QStringLiteral("no encryptdata in the compressed document"));
    const auto *zipped = static_cast<const TBTNode20_Binary *>(node);
    // The inflated bytes belong to nobody else: the document keeps them.
    return LoadDocument(ZlibStream::Inflate(reinterpret_cast<const char *>(zipped->DataBuf()),
                                            zipped->DataSize(), maxInflated),
                        true);
}

} // namespace

QByteArray EncodeFrameBody(const TBTDOC20 &document, bool wrap)
{
    const QByteArray bytes = document.SaveToBytes();
    if (!wrap)
        return bytes;
    TBTDOC20 wrapper;
    wrapper.SetName(document.Name());
    wrapper.TopNode()->AddBinary(EncryptDataNode, ZlibStream::Deflate(bytes));
    return wrapper.SaveToBytes();
}

std::unique_ptr<TBTDOC20> DecodeFrameBody(const char *data, qsizetype size, uint32_t compressed,
                                          qsizetype maxInflated)
{
    if (!data || size <= 0)
        throw Exception(QStringLiteral("empty command document"));
    return Decode(QByteArray::fromRawData(data, size), compressed, maxInflated, false);
}

std::unique_ptr<TBTDOC20> DecodeFrameBody(const QByteArray &body, uint32_t compressed,
                                          qsizetype maxInflated)
{
    return Decode(body, compressed, maxInflated, true);
}
