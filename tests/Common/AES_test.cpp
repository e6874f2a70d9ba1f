#include "AES.h"
#include "CodePage.h"
#include "ElAES.h"

#include <QBuffer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

namespace
{

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

TAESBuffer Block(const QByteArray &bytes)
{
    TAESBuffer block{};
    std::copy_n(bytes.constData(), block.size(), reinterpret_cast<char *>(block.data()));
    return block;
}

QByteArray Bytes(const TAESBuffer &block)
{
    return QByteArray(reinterpret_cast<const char *>(block.data()), block.size());
}

bool IsUpperHex(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-F]*$"));
    return re.match(text).hasMatch();
}

// Decrypts with OpenSSL directly, independent of the code under test.
QByteArray OpenSSLDecryptECB(const QByteArray &cipher, const TAESKey128 &key, bool pkcs7)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);
    QByteArray out(cipher.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    EXPECT_EQ(EVP_DecryptUpdate(ctx.get(), o, &n1,
                                reinterpret_cast<const unsigned char *>(cipher.constData()),
                                static_cast<int>(cipher.size())),
              1);
    EXPECT_EQ(EVP_DecryptFinal_ex(ctx.get(), o + n1, &n2), 1);
    out.truncate(n1 + n2);
    return out;
}

// Delivers or accepts at most a given number of bytes in total.
class LimitedBuffer : public QBuffer
{
public:
    LimitedBuffer(QByteArray *data, qint64 readLimit, qint64 writeLimit)
        : QBuffer(data), FReadLeft(readLimit), FWriteLeft(writeLimit)
    {
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 got = QBuffer::readData(data, std::min(maxSize, FReadLeft));
        FReadLeft -= std::max<qint64>(got, 0);
        return got;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 put = QBuffer::writeData(data, std::min(size, FWriteLeft));
        FWriteLeft -= std::max<qint64>(put, 0);
        return put;
    }

private:
    qint64 FReadLeft, FWriteLeft;
};

template <typename E, typename F> QString ErrorText(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

} // namespace

TEST(ElAES, Fips197AppendixCVector)
{
    const TAESKey128 key = Block(Hex("000102030405060708090a0b0c0d0e0f"));
    const TAESBuffer plain = Block(Hex("00112233445566778899aabbccddeeff"));
    const QByteArray cipher = Hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(Bytes(EncryptAES(plain, key)), cipher);
    EXPECT_EQ(DecryptAES(Block(cipher), key), plain);
}

TEST(ElAES, StreamUsesAmountRuleAndZeroFillsFinalBlock)
{
    const TAESKey128 key = KeyFromKeyText("stream key");
    QByteArray plain;
    for (int i = 0; i < 20; ++i)
        plain.append(static_cast<char>('a' + i));

    struct Case {
        qint64 startPos, count;
        QByteArray expectedPlain; // what gets encrypted, before zero fill
    };
    const Case cases[] = {
        {5, 0, plain},          // count 0 rewinds and takes everything
        {4, 100, plain.mid(4)}, // count larger than what is left
        {0, 3, plain.left(3)},  // count smaller than what is left
        {20, 7, QByteArray()},  // nothing left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        QByteArray src = plain, dst = "XY";
        QBuffer source(&src), dest(&dst);
        source.open(QIODevice::ReadOnly);
        dest.open(QIODevice::ReadWrite);
        source.seek(c.startPos);
        dest.seek(2);
        EncryptAESStreamECB(source, c.count, key, dest);

        QByteArray padded = c.expectedPlain;
        padded.resize((padded.size() + 15) / 16 * 16, '\0');
        ASSERT_EQ(dst.size(), 2 + padded.size());
        EXPECT_EQ(dst.left(2), "XY");
        for (qsizetype at = 0; at < padded.size(); at += 16)
            EXPECT_EQ(dst.mid(2 + at, 16), Bytes(EncryptAES(Block(padded.mid(at, 16)), key)));

        // The decryption keeps the zero fill.
        QByteArray back;
        QBuffer cipherIn(&dst), plainOut(&back);
        cipherIn.open(QIODevice::ReadOnly);
        plainOut.open(QIODevice::WriteOnly);
        cipherIn.seek(2);
        DecryptAESStreamECB(cipherIn, dst.size(), key, plainOut);
        EXPECT_EQ(back, padded);
    }
}

TEST(ElAES, StreamSpansManyChunks)
{
    const TAESKey128 key = KeyFromKeyText("chunks");
    QByteArray plain(200 * 1024 + 5, '\0');
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(i * 7 + i / 251);
    QByteArray cipher, back;
    QBuffer source(&plain), dest(&cipher);
    source.open(QIODevice::ReadOnly);
    dest.open(QIODevice::WriteOnly);
    EncryptAESStreamECB(source, 0, key, dest);
    EXPECT_EQ(cipher, EncryptAESBufferECB(plain, key));

    QBuffer cipherIn(&cipher), plainOut(&back);
    cipherIn.open(QIODevice::ReadOnly);
    plainOut.open(QIODevice::WriteOnly);
    DecryptStreamECB(cipherIn, plainOut, "chunks");
    EXPECT_EQ(back.left(plain.size()), plain);
    EXPECT_EQ(back.size(), cipher.size());
}

TEST(ElAES, StreamErrors)
{
    const TAESKey128 key{};
    QByteArray src(40, 'x'), dst;

    // A partial decryption size is refused before anything is read.
    QBuffer source(&src), dest(&dst);
    source.open(QIODevice::ReadOnly);
    dest.open(QIODevice::WriteOnly);
    source.seek(20);
    EXPECT_EQ(ErrorText<EAESError>([&] { DecryptAESStreamECB(source, 0, key, dest); }),
              "Invalid buffer size for decryption");
    EXPECT_EQ(source.pos(), 0);
    EXPECT_TRUE(dst.isEmpty());

    // A short read still writes the whole blocks read before it.
    LimitedBuffer shortSource(&src, 20, 0);
    shortSource.open(QIODevice::ReadOnly);
    EXPECT_EQ(ErrorText<EStreamError>([&] { EncryptAESStreamECB(shortSource, 0, key, dest); }),
              "Stream read error");
    EXPECT_EQ(dst.size(), 16);

    QByteArray readOnlyData;
    QBuffer readOnlyDest(&readOnlyData);
    readOnlyDest.open(QIODevice::ReadOnly);
    source.seek(0);
    EXPECT_EQ(ErrorText<EStreamError>([&] { DecryptAESStreamECB(source, 32, key, readOnlyDest); }),
              "Stream write error");
}

TEST(AES, KeyFromKeyText)
{
    TAESKey128 abc{};
    abc[0] = 'a';
    abc[1] = 'b';
    abc[2] = 'c';
    EXPECT_EQ(KeyFromKeyText("abc"), abc);
    EXPECT_EQ(KeyFromKeyText(""), TAESKey128{});
    EXPECT_EQ(KeyFromKeyText("0123456789abcdefGHIJ"), KeyFromKeyText("0123456789abcdef"));

    // GBK bytes, cut at 16 bytes even inside a character.
    EXPECT_EQ(Bytes(KeyFromKeyText(QStringLiteral("中文"))).left(5), Hex("d6d0cec400"));
    EXPECT_EQ(Bytes(KeyFromKeyText(QStringLiteral("中文中文中文中文中文"))),
              Hex("d6d0cec4").repeated(4));
}

TEST(AES, EncryptStringKnownAnswers)
{
    // Computed independently: UTF-16LE + NUL, zero fill, key zero-filled.
    EXPECT_EQ(EncryptString("abc", "key"), "08D6AB671EC517927F37CFC86B3B4140");
    EXPECT_EQ(EncryptString(QStringLiteral("中文"), QStringLiteral("中文")),
              "A4A32F513320819611419A92EF1AA062");
    // A 20-character key text acts as its first 16.
    EXPECT_EQ(EncryptString("abc", "0123456789abcdefGHIJ"),
              EncryptString("abc", "0123456789abcdef"));
}

TEST(AES, EncryptStringSizesAndRoundTrip)
{
    const struct {
        QString text;
        qsizetype digits;
    } cases[] = {
        {"", 32},
        {"1234567", 32},
        {"12345678", 64},
        {"abcdefghijklmnopqrstuvw", 96},
        {QStringLiteral("聊天记录：你好"), 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString cipher = EncryptString(c.text, "history key");
        EXPECT_EQ(cipher.size(), c.digits);
        EXPECT_TRUE(IsUpperHex(cipher));
        EXPECT_EQ(DecryptString(cipher, "history key"), c.text);
        EXPECT_EQ(DecryptString(cipher.toLower(), "history key"), c.text);
    }
}

TEST(AES, DecryptStringEdgeCases)
{
    EXPECT_EQ(ErrorText<EAESError>([] { DecryptString(QString(30, u'A'), "k"); }),
              "Invalid buffer size for decryption");
    // 33 digits: the lone last digit is a 17th byte.
    EXPECT_EQ(ErrorText<EAESError>([] { DecryptString(QString(33, u'A'), "k"); }),
              "Invalid buffer size for decryption");
    EXPECT_EQ(ErrorText<Exception>([] { DecryptString("zz" + QString(30, u'0'), "k"); }),
              "'zz' is not a valid integer value");
    EXPECT_EQ(DecryptString("", "k"), "");

    // A lone final digit is a byte of its own: "7" reads as 07.
    const QString block = "00112233445566778899AABBCCDDEE";
    EXPECT_EQ(DecryptString(block + "7", "k"), DecryptString(block + "07", "k"));

    // Without a NUL unit (a wrong key) the text ends with the decrypted bytes.
    const TAESKey128 key = KeyFromKeyText("k");
    const QString noNul =
        QString::fromLatin1(EncryptAESBufferECB(QByteArray(32, 'A'), key).toHex());
    EXPECT_EQ(DecryptString(noNul, "k"), QString(16, QChar(0x4141)));
}

TEST(AES, EncryptStringPKCS7)
{
    const QString key = "sso key";
    const struct {
        QString text;
        qsizetype digits;
    } cases[] = {
        {"0123456789abcdef", 64},
        {"", 32},
        {"abcde", 32},
        {QStringLiteral("单点登录令牌单点登"), 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString cipherHex = EncryptStringPKCS7(c.text, key);
        EXPECT_EQ(cipherHex.size(), c.digits);
        EXPECT_TRUE(IsUpperHex(cipherHex));
        const QByteArray cipher = QByteArray::fromHex(cipherHex.toLatin1());
        EXPECT_EQ(OpenSSLDecryptECB(cipher, KeyFromKeyText(key), true), CodePage::ToAnsi(c.text));
    }
    // A whole block of padding follows a text that fills its blocks.
    const QByteArray cipher =
        QByteArray::fromHex(EncryptStringPKCS7("0123456789abcdef", key).toLatin1());
    EXPECT_EQ(OpenSSLDecryptECB(cipher, KeyFromKeyText(key), false),
              "0123456789abcdef" + QByteArray(16, '\x10'));
}
