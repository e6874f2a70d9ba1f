#pragma once
// Stand-in for opening a file with no sharing: Linux has no share modes, so a
// file counts as in use while any open descriptor refers to it.

#include <QString>

#include <memory>

namespace FileLease
{

// Answers "is this file open anywhere?" for one file or for many in a row.
// A file counts as open when a write lease on it is refused because another
// descriptor is open, or when it cannot be opened for reading at all. Where
// leases are unavailable (not our file, or a file system without them) the
// descriptors of every process we can see (/proc/*/fd) are compared instead;
// that list is read once per probe.
class TOpenFileProbe
{
public:
    // tryLease false goes straight to the descriptor scan (tests).
    explicit TOpenFileProbe(bool tryLease = true);
    ~TOpenFileProbe();
    TOpenFileProbe(const TOpenFileProbe &) = delete;
    TOpenFileProbe &operator=(const TOpenFileProbe &) = delete;

    bool IsOpen(const QString &path);

private:
    struct TOpenFiles;
    bool FTryLease;
    std::unique_ptr<TOpenFiles> FOpenFiles;
};

inline bool IsFileOpen(const QString &path)
{
    return TOpenFileProbe().IsOpen(path);
}

} // namespace FileLease
