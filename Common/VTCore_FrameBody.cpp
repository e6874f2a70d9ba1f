#include "VTCore_FrameBody.h"

#include "BTDOC20.h"
#include "VTException.h"
#include "ZlibStream.h"

namespace
{

const QString EncryptDataNode = QStringLiteral("encryptdata");

// Reads the header first, so that a body that is no document fails before
// anything is built from it.
std::unique_ptr<TBTDOC20> LoadDocument(const char *data, qsizetype size)
{
    if (!data || size <= 0)
        throw Exception(QStringLiteral("empty command document"));
    quint8 version = 0;
    QString name;
    TBTDOC20::PrefetchData(data, size, version, name);
    auto document = std::make_unique<TBTDOC20>();
    document->Load(data, size);
    return document;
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
    if (compressed == FrameBodyPlain)
        return LoadDocument(data, size);
    if (compressed != FrameBodyWrapped)
        throw Exception(QStringLiteral("unknown compressed flag %1").arg(compressed));

    const std::unique_ptr<TBTDOC20> wrapper = LoadDocument(data, size);
    const TBTNode20 *node = wrapper->Nodes().FindNodeByName(EncryptDataNode);
    if (!node || node->NodeType() != nt20_Binary)
        throw Exception(QStringLiteral("no encryptdata in the compressed document"));
    const QByteArray inner =
        ZlibStream::Inflate(static_cast<const TBTNode20_Binary *>(node)->Data(), maxInflated);
    return LoadDocument(inner.constData(), inner.size());
}
