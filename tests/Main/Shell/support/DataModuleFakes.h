#pragma once
// Fakes for the main data module's tests: a facade that records each call
// as its name and arguments ("OpenChatForm 21 false"), prompts that answer
// from a script and record what they showed, and a desktop that hands out
// chosen paths and sizes from tables.

#include "ClientSession.h"
#include "MainDM.h"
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

inline QString Describe(const QString &text)
{
    return u'"' + text + u'"';
}
inline QString Describe(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString Describe(qint32 value)
{
    return QString::number(value);
}
inline QString Describe(quintptr value)
{
    return QString::number(value);
}
inline QString Describe(const QByteArray &value)
{
    return QString::fromLatin1(value);
}
template <class T> QString Describe(const std::shared_ptr<T> &value)
{
    return value ? QStringLiteral("record") : QStringLiteral("null");
}

template <class... A> QString Call(const char *name, const A &...args)
{
    QStringList parts{QLatin1String(name)};
    (parts.append(Describe(args)), ...);
    return parts.join(u' ');
}

template <class R> R Nothing()
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

class TRecordingWizard : public IDialogWizard
{
public:
#define VT_FAKE_RECORD(name, result, params, args)                                                 \
    result name params override                                                                    \
    {                                                                                              \
        Calls.append(std::apply([](const auto &...a) { return Call(#name, a...); },                \
                                std::forward_as_tuple args));                                      \
        return Nothing<result>();                                                                  \
    }
    VT_DIALOG_WIZARD_OPERATIONS(VT_FAKE_RECORD)
#undef VT_FAKE_RECORD

    QStringList Calls;
};

// The program's facade whose every slot records its call instead, for
// windows that reach the facade through DialogWizard(); installed while it
// lives.
class TRecordingDialogWizard : public TDialogWizard
{
public:
    TRecordingDialogWizard() : FPrevious(::DialogWizard())
    {
#define VT_RECORD_SLOT(name, result, params, args)                                                 \
    Slots.name = [this] params -> result {                                                         \
        Calls.append(std::apply([](const auto &...a) { return Call(#name, a...); },                \
                                std::forward_as_tuple args));                                      \
        return Nothing<result>();                                                                  \
    };
        VT_DIALOG_WIZARD_OPERATIONS(VT_RECORD_SLOT)
#undef VT_RECORD_SLOT
        SetDialogWizard(this);
    }
    ~TRecordingDialogWizard() override
    {
        SetDialogWizard(FPrevious);
    }
    TRecordingDialogWizard(const TRecordingDialogWizard &) = delete;
    TRecordingDialogWizard &operator=(const TRecordingDialogWizard &) = delete;

    QStringList Calls;

private:
    TDialogWizard *FPrevious;
};

// Answers from scripts and records every box ("box <text>", "input
// <prompt> <default>"); installed while it lives.
class TScriptedPrompts : public IPrompts
{
public:
    TScriptedPrompts() : FPrevious(SetPrompts(this)) {}
    ~TScriptedPrompts() override { SetPrompts(FPrevious); }
    TScriptedPrompts(const TScriptedPrompts &) = delete;
    TScriptedPrompts &operator=(const TScriptedPrompts &) = delete;

    int VTMessageBox(const QString &text, int buttons, int) override
    {
        Shown.append(QStringLiteral("box ") + text);
        return buttons == mbYesNo ? BoxAnswer : mrOk;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &prompt, const QString &defaultValue,
                      QString &value, int maxLength) override
    {
        Shown.append(QStringLiteral("input %1 \"%2\" %3").arg(prompt, defaultValue).arg(maxLength));
        value = Typed.value_or(defaultValue);
        return Typed.has_value();
    }

    int BoxAnswer = mrYes;
    std::optional<QString> Typed; // nothing: cancelled
    QStringList Shown;

private:
    IPrompts *FPrevious;
};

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
