#pragma once
// Fakes for the main data module's tests: a facade that records each call
// as its name and arguments ("OpenChatForm 21 false"), prompts that answer
// from a script and record what they showed, and a desktop that hands out
// chosen paths and sizes from tables.

#include "ClientSession.h"
#include "MainDM.h"
#include "RecordingWizard.h"
#include "ScriptedPrompts.h"
#include "VTUI_Prompts.h"
#include "uDialogWizard.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <tuple>

namespace DataModuleFakes
{

using namespace WizardFakes;

using ::TScriptedPrompts;

class TFakeDesktop : public IDataModuleDesktop
{
public:
    QStringList ChooseFiles(QWidget *) override
    {
        Calls.append(QStringLiteral("files"));
        return Files;
    }
    QString ChooseFolder(QWidget *, const QString &caption, const QString &) override
    {
        Calls.append(QStringLiteral("folder ") + caption);
        return Folder;
    }
    void OpenUrl(const QString &url) override { Calls.append(QStringLiteral("url ") + url); }
    void OpenFolder(const QString &path) override { Calls.append(QStringLiteral("open ") + path); }
    void StartProgram(const QString &fileName) override
    {
        Calls.append(QStringLiteral("start ") + fileName);
    }
    qint64 FileSize(const QString &path) override { return Sizes.value(path, -1); }
    qint64 FolderSize(const QString &path) override { return Sizes.value(path, 0); }

    QStringList Files;
    QString Folder;
    QHash<QString, qint64> Sizes;
    QStringList Calls;
};

} // namespace DataModuleFakes
