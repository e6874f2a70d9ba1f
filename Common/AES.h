#pragma once
// Text and stream helpers over AES-128-ECB. Every key argument is a key text:
// its bytes in the system ANSI code page, cut to 16 or zero-filled to 16.
// Stored passwords, history contents, the resource package and the web
// sign-on token depend on these exact rules.

#include "ElAES.h"

#include <QString>

class QIODevice;

TAESKey128 KeyFromKeyText(const QString &keyText);

// UTF-16LE code units plus one NUL unit, zero-filled to whole blocks,
// encrypted and written as upper-case hexadecimal.
QString EncryptString(const QString &value, const QString &keyText);
// The inverse: hexadecimal (either case, a lone final digit is a byte of its
// own) to bytes, decrypted, read as UTF-16LE up to the first NUL unit or the
// end of the bytes. Raises EAESError for a byte count that is not a multiple
// of 16 and Exception for a pair that is not hexadecimal.
QString DecryptString(const QString &value, const QString &keyText);
// ANSI bytes with PKCS #7 padding (1 to 16 bytes), encrypted, upper-case hex.
QString EncryptStringPKCS7(const QString &value, const QString &keyText);
// Decrypts the whole source, from its start, into dest at its position.
void DecryptStreamECB(QIODevice &source, QIODevice &dest, const QString &keyText);
