#include "VTUI_Prompts.h"

#include "VTUI_InputBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PagePromptFrm.h"

namespace
{

TSkinPrompts &SkinPrompts()
{
    static TSkinPrompts prompts;
    return prompts;
}

IPrompts *&Current()
{
    static IPrompts *current = &SkinPrompts();
    return current;
}

} // namespace

int TSkinPrompts::VTMessageBox(const QString &text, int buttons, int icon)
{
    return ::VTMessageBox(text, buttons, icon);
}

int TSkinPrompts::VTMessageBox(const QString &text, TColor color, int buttons, int icon)
{
    return ::VTMessageBox(text, color, buttons, icon);
}

bool TSkinPrompts::ShowInputBox(const QString &caption, const QString &prompt,
                                const QString &defaultValue, QString &value, int maxLength)
{
    return ::ShowInputBox(caption, prompt, defaultValue, value, maxLength);
}

bool IPrompts::ShowPagePrompt(QWidget *, int &, int)
{
    return false;
}

bool TSkinPrompts::ShowPagePrompt(QWidget *owner, int &page, int pageCount)
{
    return ::ShowPagePrompt(owner, page, pageCount);
}

IPrompts &Prompts()
{
    return *Current();
}

IPrompts *SetPrompts(IPrompts *prompts)
{
    IPrompts *previous = Current();
    Current() = prompts ? prompts : &SkinPrompts();
    return previous;
}
