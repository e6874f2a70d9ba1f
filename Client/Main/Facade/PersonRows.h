#pragma once
// A person's face on a list model's row, for the lists of every library
// (member, owner and receiver lists): the same look as the main window's
// lists, and the paint timer's step of a selected animated face.

#include "PersonFaces.h"
#include "VTUI_ListModel.h"

#include <memory>

class TOtherUser;

// The own face of person (the default one by sex and size when none), grey
// when not online; the row animates while an own animated face shows in
// colour.
void SetRowFace(TListRow &row, const std::weak_ptr<TOtherUser> &person, bool online, quint8 sex,
                bool large = false);
// The paint timer's step of such a row: a selected row's face moves on,
// any other goes back to its first frame. True when the frame shown changed.
bool StepRowFace(TListRow &row, const std::weak_ptr<TOtherUser> &person, bool selected);
