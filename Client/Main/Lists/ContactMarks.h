#pragma once
// The pictures beside a contact's name that show his settings: reminded at
// his login, no messages, hidden from him while the user is online, online
// to him while the user is hidden. The contacts view and the recent items
// draw them alike.

#include "VTUI_Resource.h"

class QPainter;

struct TContactMarks {
    TBitmapPtr HideWhenOnline, OnlineWhenHide, RemindMeWhenLogin, NoMessage;
};

// The marks from the resource package.
TContactMarks LoadContactMarks();

// The settings a contact's marks show.
struct TContactMarkFlags {
    bool RemindMeWhenLogin = false;
    bool NoMessage = false;
    bool HideWhenOnline = false;
    bool OnlineWhenHide = false;
};
template <class Row> TContactMarkFlags ContactMarkFlagsOf(const Row &row)
{
    return {row.RemindMeWhenLogin == 1, row.NoMessage == 1, row.HideWhenOnline == 1,
            row.OnlineWhenHide == 1};
}

// Draws the marks leftwards from right, one every 18 pixels, their top at
// top: reminded, no messages, then hidden while online (the own status
// neither offline nor hidden) or online while hidden (the own status
// hidden). Gives the left edge of the last mark (right without one).
int DrawContactMarks(QPainter &graphics, const TContactMarks &marks, const TContactMarkFlags &flags,
                     quint8 ownStatus, int right, int top);
