#include "LocalFiles.h"

#include "DebugOutput.h"
#include "VTCore_CommonFiles.h"

#include <QDir>
#include <QFileInfo>

namespace
{

class TLocalFiles : public ILocalFiles
{
public:
    explicit TLocalFiles(TDesktopFileCalls calls) : FCalls(std::move(calls)) {}

    bool Open(const QString &path) override
    {
        if (path.isEmpty() || !QFileInfo::exists(path))
            return false;
        if (RunsCode(path))
            return Reveal(path);
        return FCalls.Open && FCalls.Open(path);
    }
    bool Reveal(const QString &path) override
    {
        if (path.isEmpty() || !QFileInfo::exists(path))
            return false;
        return FCalls.Reveal && FCalls.Reveal(path);
    }

private:
    TDesktopFileCalls FCalls;
};

ILocalFiles *gInstalled = nullptr;

} // namespace

bool RunsCode(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    return IsExecutableFile(info.fileName()) || (info.isFile() && info.isExecutable());
}

std::unique_ptr<ILocalFiles> CreateLocalFiles(TDesktopFileCalls calls)
{
    return std::make_unique<TLocalFiles>(std::move(calls));
}

TDesktopFileCalls ConsoleFileCalls()
{
    const auto line = [](const char *verb) {
        return [verb](const QString &path) {
            DebugOutput::WriteLine(QStringLiteral("local-files: ") + QLatin1String(verb) + u' ' +
                                   path);
            return true;
        };
    };
    return {line("open"), line("reveal")};
}

ILocalFiles &LocalFiles()
{
    if (gInstalled)
        return *gInstalled;
    static const std::unique_ptr<ILocalFiles> console = CreateLocalFiles(ConsoleFileCalls());
    return *console;
}

void RevealOrOpenFolder(const QString &path)
{
    if (!LocalFiles().Reveal(path))
        LocalFiles().Open(QFileInfo(QDir::cleanPath(path)).absolutePath());
}

ILocalFiles *SetLocalFiles(ILocalFiles *files)
{
    ILocalFiles *previous = gInstalled;
    gInstalled = files;
    return previous;
}
