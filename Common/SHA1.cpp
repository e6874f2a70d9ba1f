#include "SHA1.h"

#include "CodePage.h"

#include <openssl/evp.h>

TSHA1Digest SHA1String(const QString &value)
{
    const QByteArray ansi = CodePage::ToAnsi(value);
    TSHA1Digest digest{};
    EVP_Digest(ansi.constData(), static_cast<std::size_t>(ansi.size()), digest.data(), nullptr,
               EVP_sha1(), nullptr);
    return digest;
}

QString SHA1Print(const TSHA1Digest &digest)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest.data()), digest.size()).toHex().toUpper());
}
