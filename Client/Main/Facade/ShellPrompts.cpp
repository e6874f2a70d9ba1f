#include "ShellPrompts.h"

#include "DebugOutput.h"
#include "VTUI_FileChooser.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_Prompts.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QMessageBox>

namespace
{

const QString ErrorCaption = QStringLiteral(u"错误");
const QString NoticeCaption = QStringLiteral(u"提示");

class TDesktopPrompts : public IShellPrompts
{
public:
    void StartFailure(const QString &text) override { ExecDialog(*CreateStartFailureBox(text)); }
    // The skin's own boxes, through the prompts tests replace.
    void NotAvailable(const QString &) override
    {
        Prompts().VTMessageBox(NotAvailableText(), mbOk, miNone);
    }
    void Warning(const QString &text) override { Prompts().VTMessageBox(text, mbOk, miWarning); }
    bool OpenUrl(const QUrl &url) override
    {
        return IsWebUrl(url) && QDesktopServices::openUrl(url);
    }
    QString ChooseOpenFile(QWidget *parent, const QString &caption, const QString &filter,
                           const QString &startFolder) override
    {
        return RunFileChooser(parent, {TChooserMode::OpenFile, caption, filter, startFolder})
            .value(0);
    }
    QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &fileName,
                           const QString &filter) override
    {
        return RunFileChooser(parent, {TChooserMode::SaveFile, caption, filter, fileName}).value(0);
    }
    QStringList ChooseOpenFiles(QWidget *parent, const QString &caption,
                                const QString &filter) override
    {
        return RunFileChooser(parent, {TChooserMode::OpenFiles, caption, filter});
    }
    QString ChooseFolder(QWidget *parent, const QString &caption,
                         const QString &startFolder) override
    {
        return RunFileChooser(parent, {TChooserMode::Folder, caption, QString(), startFolder})
            .value(0);
    }
    QColor ChooseColor(QWidget *parent, const QColor &initial) override
    {
        QColorDialog dialog(initial, parent);
        return ExecDialog(dialog) == QDialog::Accepted ? dialog.selectedColor() : QColor();
    }
    bool OpenFolder(const QString &path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

// A script's answers for the console's choosers.
QStringList &QueuedChoice()
{
    static QStringList paths;
    return paths;
}

class TConsolePrompts : public IShellPrompts
{
    // The queued answer, once; nothing chosen without one.
    static QStringList Chosen(const QString &caption)
    {
        QStringList paths;
        paths.swap(QueuedChoice());
        DebugOutput::WriteLine(
            QStringLiteral("prompt: ") + caption +
            (paths.isEmpty() ? QString() : QStringLiteral(" -> ") + paths.join(u';')));
        return paths;
    }

    static void Notice(const QString &text)
    {
        DebugOutput::WriteLine(QStringLiteral("prompt: ") + NoticeCaption + QStringLiteral(": ") +
                               text);
    }

public:
    void StartFailure(const QString &text) override
    {
        DebugOutput::WriteLine(QStringLiteral("prompt: ") + ErrorCaption + QStringLiteral(": ") +
                               text);
    }
    void NotAvailable(const QString &) override { Notice(NotAvailableText()); }
    void Warning(const QString &text) override { Notice(text); }
    bool OpenUrl(const QUrl &url) override
    {
        DebugOutput::WriteLine(QStringLiteral("prompt: open ") + url.toDisplayString());
        return false;
    }
    QString ChooseOpenFile(QWidget *, const QString &caption, const QString &,
                           const QString &) override
    {
        return Chosen(caption).value(0);
    }
    QStringList ChooseOpenFiles(QWidget *, const QString &caption, const QString &) override
    {
        return Chosen(caption);
    }
    QString ChooseSaveFile(QWidget *, const QString &caption, const QString &,
                           const QString &) override
    {
        return Chosen(caption).value(0);
    }
    QString ChooseFolder(QWidget *, const QString &caption, const QString &) override
    {
        return Chosen(caption).value(0);
    }
    QColor ChooseColor(QWidget *, const QColor &initial) override
    {
        DebugOutput::WriteLine(QStringLiteral("prompt: colour ") + initial.name());
        return {};
    }
    bool OpenFolder(const QString &path) override
    {
        DebugOutput::WriteLine(QStringLiteral("prompt: open folder ") + path);
        return false;
    }
};

IShellPrompts *gInstalled = nullptr;

} // namespace

void QueueChosenPaths(const QStringList &paths)
{
    QueuedChoice() = paths;
}

QString NotAvailableText()
{
    return QStringLiteral(u"该功能尚未开放，敬请期待。");
}

bool IsWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::unique_ptr<QMessageBox> CreateStartFailureBox(const QString &text)
{
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::NoIcon, ErrorCaption, text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    return box;
}

std::unique_ptr<IShellPrompts> CreateDesktopPrompts()
{
    return std::make_unique<TDesktopPrompts>();
}

std::unique_ptr<IShellPrompts> CreateConsolePrompts()
{
    return std::make_unique<TConsolePrompts>();
}

IShellPrompts &ShellPrompts()
{
    if (gInstalled)
        return *gInstalled;
    // Stateless: plain objects that hold no Qt type may live to the end.
    static TDesktopPrompts desktop;
    static TConsolePrompts console;
    if (qEnvironmentVariableIsSet(HeadlessPromptsVariable))
        return console;
    return desktop;
}

IShellPrompts *SetShellPrompts(IShellPrompts *prompts)
{
    IShellPrompts *previous = gInstalled;
    gInstalled = prompts;
    return previous;
}
