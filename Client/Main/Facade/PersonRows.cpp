#include "PersonRows.h"

#include "VTUI_RowPainter.h"

void SetRowFace(TListRow &row, const std::weak_ptr<TOtherUser> &person, bool online, quint8 sex,
                bool large)
{
    const TPersonFace face = ReadPersonFace(person, TFaceStep::Reset);
    const TPersonLook look = PersonLookOf({face.Frame, online, sex, 0, 0, large});
    row.Face = look.Face;
    row.Grey = look.Grey;
    row.Animated = face.Animated && online;
}

bool StepRowFace(TListRow &row, const std::weak_ptr<TOtherUser> &person, bool selected)
{
    const TPersonFace face = ReadPersonFace(person, selected ? TFaceStep::Next : TFaceStep::Reset);
    if (face.Frame.isNull() || face.Frame.cacheKey() == row.Face.cacheKey())
        return false;
    row.Face = face.Frame;
    return true;
}
