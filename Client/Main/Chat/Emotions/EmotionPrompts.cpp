#include "EmotionPrompts.h"

#include "EmotionTexts.h"
#include "VTUI_Prompts.h"

namespace EmotionPrompts
{

bool AskNewGroupName(const TEmotionGroups &groups, QString &name)
{
    QString answer;
    if (!Prompts().ShowInputBox(QString::fromUtf16(EmotionTexts::AddGroupCaption),
                                QString::fromUtf16(EmotionTexts::AddGroupPrompt), QString(), answer,
                                CustomEmotions::MaxGroupName))
        return false;
    switch (CustomEmotions::CheckNewGroupName(groups, answer, name)) {
    case CustomEmotions::TGroupNameCheck::Ok:
        return true;
    case CustomEmotions::TGroupNameCheck::Taken:
        Warn(EmotionTexts::GroupTaken);
        return false;
    case CustomEmotions::TGroupNameCheck::Empty:
        break;
    }
    return false;
}

void Warn(const char16_t *text)
{
    Prompts().VTMessageBox(QString::fromUtf16(text), mbOk, miWarning);
}

} // namespace EmotionPrompts
