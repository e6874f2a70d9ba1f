#pragma once
// Prompts that record what the shell would have asked, answer at once and
// stay installed while the object lives.

#include "ShellPrompts.h"
#include "VTUI_Prompts.h"

#include <QStringList>
#include <optional>

class TRecordingPrompts : public IShellPrompts
{
public:
    TRecordingPrompts() : FPrevious(SetShellPrompts(this)) {}
    ~TRecordingPrompts() override { SetShellPrompts(FPrevious); }
    TRecordingPrompts(const TRecordingPrompts &) = delete;
    TRecordingPrompts &operator=(const TRecordingPrompts &) = delete;

    // "failure <text>", "not-available <operation>", "warning <text>", "url
    // <url>", "file <caption>", "folder <caption>", "colour <initial>",
    // "open-folder <path>".
    QStringList Calls;
    QString FileAnswer;
    // The folder each open-file or folder chooser was to start in.
    QStringList StartFolders;
    QColor ColorAnswer; // invalid: the chooser is cancelled

    void StartFailure(const QString &text) override
    {
        Calls.append(QStringLiteral("failure ") + text);
    }
    void NotAvailable(const QString &operation) override
    {
        Calls.append(QStringLiteral("not-available ") + operation);
    }
    void Warning(const QString &text) override { Calls.append(QStringLiteral("warning ") + text); }
    bool OpenUrl(const QUrl &url) override
    {
        Calls.append(QStringLiteral("url ") + url.toString());
        return IsWebUrl(url);
    }
    QString ChooseOpenFile(QWidget *, const QString &caption, const QString &,
                           const QString &startFolder) override
    {
        Calls.append(QStringLiteral("file ") + caption);
        StartFolders.append(startFolder);
        return FileAnswer;
    }
    QString ChooseSaveFile(QWidget *, const QString &caption, const QString &,
                           const QString &) override
    {
        Calls.append(QStringLiteral("file ") + caption);
        return FileAnswer;
    }
    QString ChooseFolder(QWidget *, const QString &caption, const QString &startFolder) override
    {
        Calls.append(QStringLiteral("folder ") + caption);
        StartFolders.append(startFolder);
        return FileAnswer;
    }
    QColor ChooseColor(QWidget *, const QColor &initial) override
    {
        Calls.append(QStringLiteral("colour ") + initial.name());
        return ColorAnswer;
    }
    bool OpenFolder(const QString &path) override
    {
        Calls.append(QStringLiteral("open-folder ") + path);
        return true;
    }

private:
    IShellPrompts *FPrevious;
};

// The toolkit's message boxes: each text recorded, every question answered
// with Answer.
class TRecordingBoxes : public IPrompts
{
public:
    TRecordingBoxes() : FPrevious(SetPrompts(this)) {}
    ~TRecordingBoxes() override { SetPrompts(FPrevious); }
    TRecordingBoxes(const TRecordingBoxes &) = delete;
    TRecordingBoxes &operator=(const TRecordingBoxes &) = delete;

    QStringList Texts;
    int Answer = mrNo;

    int VTMessageBox(const QString &text, int, int) override
    {
        Texts.append(text);
        return Answer;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &, const QString &defaultValue, QString &value,
                      int) override
    {
        value = defaultValue;
        return false;
    }
    // The page prompt: "page <page>/<count>" recorded; PageAnswer chosen, or
    // cancelled when none.
    std::optional<int> PageAnswer;
    bool ShowPagePrompt(QWidget *, int &page, int pageCount) override
    {
        Texts.append(QStringLiteral("page %1/%2").arg(page).arg(pageCount));
        if (!PageAnswer)
            return false;
        page = *PageAnswer;
        return true;
    }

private:
    IPrompts *FPrevious;
};
