#pragma once
// What the shell asks of the desktop through one seam, so that no test ever
// blocks in a modal loop: the start-failure box, the notice of a window that
// is not available yet, a warning with a given text, the web-page opener and
// the file and folder choosers. The desktop form shows the notice in the skinned message box
// (through the toolkit's prompts) and the rest in plain Qt dialogs: the
// start failure may come before any skin is loaded. The console form (the
// environment variable VT_HEADLESS_PROMPTS) writes each prompt as one line to
// the debugger output channel and answers at once.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QMessageBox;
class QWidget;

class IShellPrompts
{
public:
    virtual ~IShellPrompts() = default;

    // The box of a failed start: caption "错误", the text, OK, no icon.
    virtual void StartFailure(const QString &text) = 0;
    // Tells the user that a window of the program is not available yet;
    // operation names what was asked (e.g. "OpenChatForm") for the debug
    // output only: no internal name reaches the user.
    virtual void NotAvailable(const QString &operation) = 0;
    // A text for the user in the skinned box with the warning sign (sized
    // to the text), e.g. why a login failed.
    virtual void Warning(const QString &text) = 0;
    // Opens an http or https page in the desktop's browser; false for any
    // other scheme or when the desktop cannot open it.
    virtual bool OpenUrl(const QUrl &url) = 0;
    // The chosen path, empty when cancelled. A chooser opens in startFolder
    // (empty: the folder chosen last, else the user's documents folder).
    virtual QString ChooseOpenFile(QWidget *parent, const QString &caption, const QString &filter,
                                   const QString &startFolder = {}) = 0;
    virtual QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &fileName,
                                   const QString &filter) = 0;
    virtual QString ChooseFolder(QWidget *parent, const QString &caption,
                                 const QString &startFolder = {}) = 0;
    // Several files at once (the files of one folder); empty when cancelled.
    virtual QStringList ChooseOpenFiles(QWidget *parent, const QString &caption,
                                        const QString &filter)
    {
        const QString file = ChooseOpenFile(parent, caption, filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    // The chosen colour, starting from initial; invalid when cancelled (and
    // where no chooser can be shown).
    virtual QColor ChooseColor(QWidget *parent, const QColor &initial) { return {}; }
    // Shows a local folder in the desktop's file manager; false when it
    // cannot.
    virtual bool OpenFolder(const QString &path) { return false; }
};

// The text of the not-available notice: a plain sentence for the user.
QString NotAvailableText();
// True for the schemes a page may be opened with (http, https).
bool IsWebUrl(const QUrl &url);

// The start-failure box, as the desktop prompts show it (the gallery renders
// it too).
std::unique_ptr<QMessageBox> CreateStartFailureBox(const QString &text);

std::unique_ptr<IShellPrompts> CreateDesktopPrompts();
std::unique_ptr<IShellPrompts> CreateConsolePrompts();

// The prompts in use: the console form when VT_HEADLESS_PROMPTS is set,
// else the desktop's, until a test (or the program) installs its own.
IShellPrompts &ShellPrompts();
// Installs prompts (not owned; nullptr restores the default); returns the
// previous installation.
IShellPrompts *SetShellPrompts(IShellPrompts *prompts);

inline constexpr const char *HeadlessPromptsVariable = "VT_HEADLESS_PROMPTS";

// What the console form's next file or folder chooser answers (a script's
// choice); each chooser takes the queued paths once.
void QueueChosenPaths(const QStringList &paths);
