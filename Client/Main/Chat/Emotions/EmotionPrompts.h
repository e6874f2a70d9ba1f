#pragma once
// The questions the custom-emotion windows ask through the toolkit's prompts.

#include "CustomEmotions.h"

namespace EmotionPrompts
{

// Asks for a new group's name; true and name when it may be added. A name
// that is taken (or reserved) is refused with a warning, an empty one
// silently.
bool AskNewGroupName(const TEmotionGroups &groups, QString &name);
void Warn(const char16_t *text);

} // namespace EmotionPrompts
