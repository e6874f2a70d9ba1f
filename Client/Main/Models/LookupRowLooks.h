#pragma once
// What a row of the lookup popup shows of its record: its texts and, for a
// user, the face as it is to be drawn. Each is read under the lock of the
// manager that holds the record (and the faces' lock), so the popup draws
// from copies and takes no lock itself.

#include "LookupSearch.h"

#include <QImage>
#include <QString>

struct TLookupRowLook {
    bool Found = false; // the record is still there
    QString Text;
    QString Detail; // drawn grey after the text
    // Users only.
    QString Name;              // the text without the account
    QString Account;           // the login name
    bool AnimatedFace = false; // an animated face shown in colour
    bool Gray = false;         // offline or hidden
    bool FaceBuilt = false;    // Face holds the picture; else the default face by Sex
    QImage Face;
    quint8 Sex = 0;
    // A selected user's animated face moved on to its next frame: the row
    // asks to be drawn again.
    bool Animating = false;
};

// The look of item's record; not Found when the record is gone. A user's
// animated face moves on a frame when the row is selected and the user is
// in colour, and goes back to its first frame otherwise.
TLookupRowLook ReadLookupRow(const TLookupSources &sources, const TLookupItem &item, bool selected);
// Whether the row of item shows a user's animated face in colour.
bool LookupRowAnimated(const TLookupSources &sources, const TLookupItem &item);
