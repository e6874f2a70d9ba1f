#pragma once
// The toolkit's modal boxes answered from a script, recording every box
// ("box <text>", "input <prompt> <default> <max>"); installed while it
// lives.

#include "VTUI_Prompts.h"

#include <QStringList>
#include <optional>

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

    int BoxAnswer = mrYes;        // the answer to a Yes/No question
    std::optional<QString> Typed; // nothing: cancelled
    QStringList Shown;

private:
    IPrompts *FPrevious;
};
