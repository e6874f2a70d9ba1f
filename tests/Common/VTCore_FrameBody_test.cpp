// Frame bodies of the main connection: plain documents and the "encryptdata"
// wrapper, as sent and as decoded from whatever arrives.
#include "BTDOC20.h"
#include "VTCore_FrameBody.h"
#include "VTException.h"
#include "ZlibStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

const QString EncryptData = QStringLiteral("encryptdata");

TBTDOC20 &Fill(TBTDOC20 &doc)
{
    doc.SetName(QStringLiteral("Chat.SendMessage"));
    doc.TopNode()->AddInt32(QStringLiteral("userid"), 1001);
    doc.TopNode()->AddWideString(QStringLiteral("content"), QStringLiteral(u"你好, world"));
    doc.TopNode()->AddBinary(QStringLiteral("blob"), QByteArray(3000, 'x'));
    return doc;
}

QByteArray Wrapper(const std::function<void(TBTNode20 *)> &fill)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Chat.SendMessage"));
    fill(doc.TopNode());
    return doc.SaveToBytes();
}

// Decodes from a buffer of exactly the body's size, so that any read past
// its end trips AddressSanitizer, both from the bytes and from an array the
// document may keep. Gives the error text, empty on success.
QString DecodeError(const QByteArray &body, uint32_t compressed, qsizetype cap,
                    QByteArray *saved = nullptr)
{
    std::vector<char> exact(body.begin(), body.end());
    const auto decode = [&](const auto &call) {
        try {
            const std::unique_ptr<TBTDOC20> doc = call();
            if (!doc)
                return QStringLiteral("null document");
            if (saved)
                *saved = doc->SaveToBytes();
            return QString();
        } catch (const Exception &e) {
            return e.Message().isEmpty() ? QStringLiteral("?") : e.Message();
        }
    };
    const QString copied = decode([&] {
        return DecodeFrameBody(exact.empty() ? nullptr : exact.data(), qsizetype(exact.size()),
                               compressed, cap);
    });
    const QString kept = decode([&] {
        return DecodeFrameBody(QByteArray::fromRawData(exact.data(), qsizetype(exact.size())),
                               compressed, cap);
    });
    return copied == kept ? copied : QStringLiteral("%1 | kept: %2").arg(copied, kept);
}

TEST(FrameBody, EncodesThePlainDocumentOrItsWrapperAndDecodesBoth)
{
    TBTDOC20 doc;
    const QByteArray saved = Fill(doc).SaveToBytes();

    EXPECT_EQ(EncodeFrameBody(doc, false), saved);

    const QByteArray wrapped = EncodeFrameBody(doc, true);
    TBTDOC20 wrapper;
    wrapper.LoadFromBytes(wrapped);
    EXPECT_EQ(wrapper.Name(), doc.Name());
    ASSERT_EQ(wrapper.Nodes().Count(), 1);
    EXPECT_EQ(wrapper.Nodes()[0]->NodeName(), EncryptData);
    ASSERT_EQ(wrapper.Nodes()[0]->NodeType(), nt20_Binary);
    EXPECT_EQ(ZlibStream::Inflate(wrapper.ReadBytes(EncryptData), 1 << 20), saved);

    for (const auto &[body, flag] :
         {std::pair{saved, FrameBodyPlain}, {wrapped, FrameBodyWrapped}}) {
        SCOPED_TRACE(flag);
        QByteArray decoded;
        EXPECT_EQ(DecodeError(body, flag, saved.size(), &decoded), QString());
        EXPECT_EQ(decoded, saved);
    }
}

// A received body's long values are read where they arrived: a message's
// long text costs no second copy of its frame.
TEST(FrameBody, ALongValueIsReadInTheBodyItArrivedIn)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ReceivedMessage"));
    doc.TopNode()->AddBinary(QStringLiteral("long"), QByteArray(TBTDOC20::SharedValueSize, 'x'));
    doc.TopNode()->AddBinary(QStringLiteral("short"), QByteArray(100, 'y'));
    const QByteArray body = EncodeFrameBody(doc, false);
    const auto inBody = [&](const TBTDOC20 &decoded, const char *name) {
        const auto *node = static_cast<const TBTNode20_Binary *>(
            decoded.FindNodeByPath(QString::fromLatin1(name)));
        const auto *p = reinterpret_cast<const char *>(node->DataBuf());
        return p >= body.constData() && p < body.constData() + body.size();
    };
    const std::unique_ptr<TBTDOC20> plain = DecodeFrameBody(body, FrameBodyPlain, body.size());
    EXPECT_TRUE(inBody(*plain, "long"));
    EXPECT_FALSE(inBody(*plain, "short"));
    EXPECT_EQ(plain->SaveToBytes(), body);
    const std::unique_ptr<TBTDOC20> copied =
        DecodeFrameBody(body.constData(), body.size(), FrameBodyPlain, body.size());
    EXPECT_FALSE(inBody(*copied, "long"));
    const std::unique_ptr<TBTDOC20> unwrapped =
        DecodeFrameBody(EncodeFrameBody(doc, true), FrameBodyWrapped, body.size());
    EXPECT_EQ(unwrapped->SaveToBytes(), body);
}

TEST(FrameBody, RefusesWhatIsNoDocumentWithAReason)
{
    TBTDOC20 doc;
    const QByteArray saved = Fill(doc).SaveToBytes();
    const QByteArray deflated = ZlibStream::Deflate(saved);
    const struct {
        const char *What;
        QByteArray Body;
        uint32_t Compressed;
        qsizetype Cap;
        QString Error; // a part of the reason; empty: decodes
    } cases[] = {
        {"empty plain body", {}, FrameBodyPlain, 1 << 20, QStringLiteral("empty")},
        {"empty wrapped body", {}, FrameBodyWrapped, 1 << 20, QStringLiteral("empty")},
        {"compressed flag 2", saved, 2, 1 << 20, QStringLiteral("unknown compressed flag 2")},
        {"plain garbage", QByteArray("\x14garbage"), FrameBodyPlain, 1 << 20, QStringLiteral("?")},
        {"a wrapper sent as plain decodes as the wrapper",
         Wrapper([&](TBTNode20 *top) { top->AddBinary(EncryptData, deflated); }),
         FrameBodyPlain,
         1 << 20,
         {}},
        {"a plain document sent as wrapped", saved, FrameBodyWrapped, 1 << 20,
         QStringLiteral("no encryptdata")},
        {"encryptdata not binary",
         Wrapper([&](TBTNode20 *top) { top->AddWideString(EncryptData, QStringLiteral("x")); }),
         FrameBodyWrapped, 1 << 20, QStringLiteral("no encryptdata")},
        {"corrupt zlib stream",
         Wrapper([&](TBTNode20 *top) { top->AddBinary(EncryptData, "not a zlib stream"); }),
         FrameBodyWrapped, 1 << 20, QStringLiteral("?")},
        {"inflates to exactly the cap",
         Wrapper([&](TBTNode20 *top) { top->AddBinary(EncryptData, deflated); }),
         FrameBodyWrapped,
         saved.size(),
         {}},
        {"inflates one byte beyond the cap",
         Wrapper([&](TBTNode20 *top) { top->AddBinary(EncryptData, deflated); }), FrameBodyWrapped,
         saved.size() - 1, QStringLiteral("?")},
        {"inflates to nothing",
         Wrapper([&](TBTNode20 *top) { top->AddBinary(EncryptData, ZlibStream::Deflate({})); }),
         FrameBodyWrapped, 1 << 20, QStringLiteral("empty")},
        {"inflates to no document", Wrapper([&](TBTNode20 *top) {
             top->AddBinary(EncryptData, ZlibStream::Deflate(QByteArray("\x14garbage")));
         }),
         FrameBodyWrapped, 1 << 20, QStringLiteral("?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString error = DecodeError(c.Body, c.Compressed, c.Cap);
        if (c.Error.isEmpty())
            EXPECT_EQ(error, QString());
        else if (c.Error == u"?")
            EXPECT_FALSE(error.isEmpty());
        else
            EXPECT_TRUE(error.contains(c.Error)) << error.toStdString();
    }
}

// Every cut of a body, plain or wrapped, is refused and read within its bytes.
TEST(FrameBody, EveryCutBodyIsRefused)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.Ping"));
    doc.TopNode()->AddWideString(QStringLiteral("text"), QStringLiteral(u"你好"));
    for (const bool wrap : {false, true}) {
        const QByteArray body = EncodeFrameBody(doc, wrap);
        const uint32_t flag = wrap ? FrameBodyWrapped : FrameBodyPlain;
        for (qsizetype size = 0; size < body.size(); ++size) {
            SCOPED_TRACE(testing::Message() << "wrapped " << wrap << ", " << size << " bytes");
            EXPECT_FALSE(DecodeError(body.left(size), flag, 1 << 20).isEmpty());
        }
    }
}

} // namespace
