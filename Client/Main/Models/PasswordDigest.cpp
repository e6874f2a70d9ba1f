#include "PasswordDigest.h"

#include "SHA1.h"

QString PasswordDigest(const QString &password)
{
    return SHA1Print(SHA1String(password.trimmed()));
}
