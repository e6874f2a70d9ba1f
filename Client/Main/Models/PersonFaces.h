#pragma once
// A person's own face as every list draws it: the frame to show after the
// step the row asks for. A selected row shown online moves an animated face
// on; any other row puts it back to its first frame, so a face never stops
// halfway when its row loses the selection.

#include <QImage>
#include <memory>

class TOtherUser;

enum class TFaceStep { Keep, Next, Reset };

struct TPersonFace {
    QImage Frame; // null: no own face (the default one is drawn)
    bool Animated = false;
    bool Moved = false; // Next showed a new frame
    int DueMs = 0;      // after Next: until the following frame is due
};

// The step of a row's face.
constexpr TFaceStep RowFaceStep(bool online, bool selected)
{
    return online && selected ? TFaceStep::Next : TFaceStep::Reset;
}

// Takes the faces' lock; the caller holds the lock of the manager that
// keeps user, for the record's other fields it reads with it.
TPersonFace StepPersonFace(TOtherUser &user, TFaceStep step);

// The face of a record the caller keeps only weakly (a member's row): the
// faces' lock guards every picture, so no manager's lock is needed; nothing
// when the record is gone.
TPersonFace ReadPersonFace(const std::weak_ptr<TOtherUser> &user, TFaceStep step);
