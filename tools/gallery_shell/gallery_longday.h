#pragma once
// A long day of talk for the transcript scenes of every conversation window:
// wrapped lines with and without emotions, a picture, a file and the
// transfer and call notices, scrolled back so a line crosses the
// transcript's top edge.

#include <QString>
#include <QTemporaryDir>

class TVTChatBox;

class TGalleryLongDay
{
public:
    TGalleryLongDay();
    // Fills box (its pictures found in this day's folder).
    void Fill(TVTChatBox &box) const;
    // Scrolled back a little: a line crosses the transcript's top edge.
    static void ScrollBack(TVTChatBox &box);

private:
    QTemporaryDir FFolder;
    QString FBoard; // the picture's path
};
