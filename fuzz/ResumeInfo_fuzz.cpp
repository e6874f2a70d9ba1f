// Feeds arbitrary bytes as the resume information file of a half-received
// file. The receiver may trust it only when it describes the file exactly;
// otherwise it starts again from the first byte.
#include "FuzzSupport.h"
#include "VTCore_P2PFileReceiver.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Quiet();
    static QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("received.bin"));

    // The size the information claims, kept small so that each run stays
    // quick (the data file is made that long).
    int64_t claimed = 0;
    if (size >= 8)
        std::memcpy(&claimed, data, 8);
    const int64_t fileSize = claimed > 0 && claimed <= (8 << 20) ? claimed : 1 + int64_t(size);

    QFile dataFile(TP2PFileReceiver::DataFileName(target));
    QFile infoFile(TP2PFileReceiver::InfoFileName(target));
    if (!dataFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !infoFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    // A data file of the right size, so that the information is weighed
    // (one of another size restarts the file without reading it).
    dataFile.resize(fileSize);
    infoFile.write(reinterpret_cast<const char *>(data), qint64(size));
    infoFile.close();
    dataFile.close();

    TP2PFileReceiver receiver;
    if (!receiver.AssignFile(target, fileSize)) {
        std::fprintf(stderr, "ResumeInfo fuzz: the file could not be assigned\n");
        std::abort();
    }
    const int64_t received = receiver.GetReceivedBytes();
    if (received < 0 || received >= fileSize || receiver.GetFileSize() != fileSize) {
        std::fprintf(stderr, "ResumeInfo fuzz: resumed outside the file\n");
        std::abort();
    }
    return 0;
}
