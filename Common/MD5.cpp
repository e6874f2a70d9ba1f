#include "MD5.h"

#include "CodePage.h"
#include "VTBugReport.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace
{

struct MdCtxFree {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

TMD5Digest DigestOf(const void *data, std::size_t size)
{
    TMD5Digest digest{};
    EVP_Digest(data, size, digest.data(), nullptr, EVP_md5(), nullptr);
    return digest;
}

// Streams the open file through one digest context; false on a read error.
bool DigestFile(QFile &file, TMD5Digest &digest)
{
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        return false;
    std::vector<char> buffer(1024 * 1024);
    for (;;) {
        const qint64 got = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(got));
    }
    return EVP_DigestFinal_ex(ctx.get(), digest.data(), nullptr) == 1;
}

} // namespace

TMD5Digest MD5String(const QString &value)
{
    const QByteArray ansi = CodePage::ToAnsi(value);
    return DigestOf(ansi.constData(), static_cast<std::size_t>(ansi.size()));
}

TMD5Digest MD5File(const QString &fileName)
{
    QFile file(fileName);
    TMD5Digest digest{};
    if (file.open(QIODevice::ReadOnly) && DigestFile(file, digest))
        return digest;
    TVTBugReport::ReportError(
        QStringLiteral("cannot read \"%1\": %2").arg(fileName, file.errorString()),
        QString::fromLatin1(CorePackage), QStringLiteral("MD5"), QStringLiteral("MD5File"));
    return DigestOf("", 0);
}

QString MD5Print(const TMD5Digest &digest)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest.data()), digest.size()).toHex().toUpper());
}

QString MD5Hex(const QString &value)
{
    return MD5Print(MD5String(value));
}
