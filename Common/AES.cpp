#include "AES.h"

#include "CodePage.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace
{

QString ToUpperHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Two digits per byte; a single digit left at the end is a byte of its own.
QByteArray FromHexPairs(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    // A history page deciphers some hundred thousand pairs: no text is made
    // of a pair unless it is refused.
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const qsizetype digits = std::min<qsizetype>(2, text.size() - i);
        int value = 0;
        for (qsizetype k = 0; k < digits; ++k) {
            const int digit = HexDigit(text[i + k]);
            if (digit < 0)
                throw Exception(
                    QStringLiteral("'%1' is not a valid integer value").arg(text.mid(i, 2)));
            value = value * 16 + digit;
        }
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

QByteArray ToUtf16LEWithNul(const QString &text)
{
    QByteArray bytes((text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

QString FromUtf16LEUpToNul(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units, text.data());
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

} // namespace

TAESKey128 KeyFromKeyText(const QString &keyText)
{
    TAESKey128 key{};
    const QByteArray ansi = CodePage::ToAnsi(keyText);
    std::memcpy(key.data(), ansi.constData(), std::min<std::size_t>(ansi.size(), key.size()));
    return key;
}

QString EncryptString(const QString &value, const QString &keyText)
{
    return ToUpperHex(EncryptAESBufferECB(ToUtf16LEWithNul(value), KeyFromKeyText(keyText)));
}

QString DecryptString(const QString &value, const QString &keyText)
{
    return FromUtf16LEUpToNul(DecryptAESBufferECB(FromHexPairs(value), KeyFromKeyText(keyText)));
}

QString EncryptStringPKCS7(const QString &value, const QString &keyText)
{
    QByteArray plain = CodePage::ToAnsi(value);
    const char pad = static_cast<char>(AESBlockSize - plain.size() % AESBlockSize);
    plain.append(pad, pad);
    return ToUpperHex(EncryptAESBufferECB(plain, KeyFromKeyText(keyText)));
}

void DecryptStreamECB(QIODevice &source, QIODevice &dest, const QString &keyText)
{
    DecryptAESStreamECB(source, 0, KeyFromKeyText(keyText), dest);
}
