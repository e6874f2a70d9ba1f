#pragma once
// The one seam through which windows open local files and folders and show
// them in the file manager. The rule that a file which runs code is only
// shown, never opened, lives here, above whatever desktop does the work;
// the program installs the desktop's calls (platform_ui), tests their own.

#include <QString>
#include <functional>
#include <memory>

class ILocalFiles
{
public:
    virtual ~ILocalFiles() = default;
    // Opens an existing file or folder with the desktop's handler; a file
    // that runs code (RunsCode) is revealed instead. False when nothing is
    // there or the desktop cannot.
    virtual bool Open(const QString &path) = 0;
    // Shows the item selected in the file manager (its folder opened where
    // no file manager answers); false when nothing is there.
    virtual bool Reveal(const QString &path) = 0;
};

// A file whose name IsExecutableFile names, or a plain file with an
// execute bit: opening it could run it.
bool RunsCode(const QString &path);

// What a desktop does; each call gets an existing path.
struct TDesktopFileCalls {
    std::function<bool(const QString &path)> Open;
    std::function<bool(const QString &path)> Reveal;
};
// The seam over those calls, with the rule above.
std::unique_ptr<ILocalFiles> CreateLocalFiles(TDesktopFileCalls calls);
// Calls that write one line to the debugger output channel ("local-files:
// open <path>", "local-files: reveal <path>") and do nothing else.
TDesktopFileCalls ConsoleFileCalls();

// The installed seam; before any installation the console calls serve.
ILocalFiles &LocalFiles();
// Shows the item selected, or opens the folder it would be in when it is
// gone.
void RevealOrOpenFolder(const QString &path);
// Installs files (not owned; nullptr restores the default); returns the
// previous installation.
ILocalFiles *SetLocalFiles(ILocalFiles *files);
