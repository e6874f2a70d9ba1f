#pragma once
// The local-file seam with the program's rule (files that run code are only
// revealed) over calls that record "open <path>" and "reveal <path>";
// installed while the object lives.

#include "LocalFiles.h"

#include <QStringList>

class TRecordingLocalFiles
{
public:
    TRecordingLocalFiles()
        : FFiles(CreateLocalFiles({Record("open"), Record("reveal")})),
          FPrevious(SetLocalFiles(FFiles.get()))
    {
    }
    ~TRecordingLocalFiles() { SetLocalFiles(FPrevious); }
    TRecordingLocalFiles(const TRecordingLocalFiles &) = delete;
    TRecordingLocalFiles &operator=(const TRecordingLocalFiles &) = delete;

    QStringList Calls;

private:
    std::function<bool(const QString &)> Record(const char *verb)
    {
        return [this, verb](const QString &path) {
            Calls.append(QLatin1String(verb) + u' ' + path);
            return true;
        };
    }

    std::unique_ptr<ILocalFiles> FFiles;
    ILocalFiles *FPrevious;
};
