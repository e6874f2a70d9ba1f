#pragma once
// Where a single file whose name came from outside (a server, a peer, a web
// page) lands. One rule for every such road:
//  - a new file: created exclusively in its folder, under the name or
//    "name(1).ext", "name(2).ext", ... when the name is taken by anything (a
//    file, a folder, a link, a FIFO), so nothing that was there is touched;
//  - a replacement (a path the user chose, or a file of our own cache): the
//    bytes go to a new file beside it, renamed over the path when whole; a
//    path that is a link or anything but a regular file is refused, so no
//    write ever goes through a link or blocks on a FIFO;
//  - names are cut to the file system's byte limit at a character boundary,
//    keeping the extension.
// What is left unfinished (not committed) is removed, never a partial file
// under the name.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class TLandingFile
{
public:
    // The most bytes a name may take on the file systems we write to.
    static constexpr int MaxNameBytes = 255;

    // name cut to at most maxBytes encoded bytes, at a character boundary,
    // keeping its extension (when the extension leaves room for a name).
    static QString FitName(const QString &name, int maxBytes = MaxNameBytes);
    // A received name as one plain local name: separators, control and
    // format characters and NUL become '_', "." and ".." (or nothing) "_",
    // then fitted.
    static QString PlainName(const QString &received);
    // The copy-th numbered name of name ("a(2).txt"; copy 0 is name itself),
    // fitted to maxBytes.
    static QString NumberedName(const QString &name, int copy, int maxBytes = MaxNameBytes);

    TLandingFile() = default;
    ~TLandingFile();
    TLandingFile(const TLandingFile &) = delete;
    TLandingFile &operator=(const TLandingFile &) = delete;

    // A new file for the plain name in folder (made when missing), fitted
    // and numbered as needed, open for writing.
    bool CreateNew(const QString &folder, const QString &name);
    // Open for writing the bytes that replace path when committed.
    bool Replace(const QString &path);

    bool IsOpen() const { return FFile != nullptr; }
    QFile &File() { return *FFile; }
    // Where the bytes land (the numbered name a new file got).
    const QString &Path() const { return FPath; }
    // Finishes the file under Path(); false (and nothing left) when it cannot.
    bool Commit();
    // Removes what was made.
    void Discard();
    const QString &Failure() const { return FFailure; }

    // The whole of bytes replacing path (a cache file of ours), as Replace.
    static bool Store(const QString &path, const QByteArray &bytes, QString *failure = nullptr);

private:
    bool Fail(const QString &why);

    std::unique_ptr<QFile> FFile;
    QString FPath;
    QString FWorkPath; // the file written; FPath once a new one is made
    bool FReplacing = false;
    QString FFailure;
};
