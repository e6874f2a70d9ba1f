#pragma once
// An enciphered package read in two steps. Opening it deciphers every record
// but leaves the values of Binary records (the picture files, nearly all of
// its bytes) where they lie; each is deciphered when it is asked for. A start
// then touches a few pages instead of the whole package twice over.

#include "ElAES.h"

#include <QByteArray>
#include <vector>

class QFile;

// Where a Binary value lies in the enciphered file.
struct TDeferredValue {
    qint64 Record = 0; // the record's place in pre-order, the header's top node 0
    qint64 Offset = 0; // of the value's first byte
    quint32 Size = 0;
};

struct TPackageOutline {
    // The document's binary form, deciphered, each deferred value cut out
    // (its DataSize 0): loads as the package with empty pictures.
    QByteArray Document;
    std::vector<TDeferredValue> Deferred; // in record order
};

// Reads the outline from the open file. Raises EAESError for a size that is
// not a whole number of blocks and "ivalid btdoc20" for records that run past
// the end or promise more children than could follow (a wrong key reads as
// such); the document loader checks the rest.
TPackageOutline ReadPackageOutline(QFile &file, const TAESKey128 &key);

// The deferred value's bytes, deciphered from the file. Raises when the file
// can no longer be read.
QByteArray ReadDeferredValue(QFile &file, TAESDecipherECB &cipher, const TDeferredValue &value);
