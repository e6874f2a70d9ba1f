#pragma once
// How a row of a list is drawn, once for every list: the selected, hover
// and fading background; the face in its frame with the name, the sub-text
// and a status mark; the group header. Where each piece goes is the
// caller's TRowLayout, so one painter serves every list's geometry.

#include "VTUI_Color.h"
#include "VTUI_ListModel.h"
#include "VTUI_Resource.h"
#include "VTUI_Utils.h"

#include <QRect>

class QPainter;
class TZone;

// The interaction state a row's background shows.
struct TRowState {
    bool Selected = false;
    bool Hot = false;         // pressed or under the pointer
    int Shade = 0;            // the fade of a row the pointer just left, 10 down to 0
    bool ShadeEnabled = true; // the view fades its rows
};
TRowState RowStateOf(const TZone &zone, bool shadeEnabled);

// Offsets from the row's top-left corner.
struct TRowLayout {
    enum TFrame { NoFrame, SmallFrame, LargeFrame };
    TFrame Frame = NoFrame;
    // The frame's corner; the face goes the frame's corner size further in
    // when there is a frame.
    QPoint FaceAt{4, 2};
    int FaceSize = 20;
    // A row's small icon, from the face's corner.
    QPoint SmallFaceOffset{2, 2};
    int SmallFaceSize = 16;
    int TextLeft = 32;
    // The text's top; -1 centres it on its own height.
    int TextTop = -1;
    int TextHeight = 22;
    int RightMargin = 2;
    // The sub-text's top; -1 puts it after the text on the text's line,
    // SubTextGap pixels after it.
    int SubTextTop = -1;
    int SubTextGap = 0;
    // Texts too long end in an ellipsis; else they are cut at the edge.
    bool Elide = false;
    int FontSize = 12;
    TColor TextColour = clBlack;
    TColor SubTextColour = 0x7F7F7F;
    QPoint HeaderAt{4, 2};
    int HeaderHeight = 22;
};

// A person's row, drawn from its indent (the row's left edge after the
// tree's indent) and its top: the face in its frame, in colour or grey, and
// one mark: the desktop status beside the face, or, for a person online only
// on a phone, the phone mark lower down over the face.
struct TPersonLayout {
    TRowLayout::TFrame Frame = TRowLayout::SmallFrame;
    QPoint FrameAt{4, 2}; // the face goes the frame's corner size further in
    int FaceSize = 20;
    int MarkSize = 16;
    int StatusLeft = 32; // the desktop status mark, centred on the row's height
    int MobileLeft = 14; // the phone mark, centred and then MobileDrop lower
    int MobileDrop = 6;
    int NameLeftAfterStatus = 50; // the name after a desktop status mark
    int NameLeft = 34;            // the name of anyone else
};

struct TPersonLook {
    QImage Face; // null: none drawn
    bool Grey = false;
    QImage Mark; // null: no mark
    bool MobileMark = false;
    bool DesktopStatus = false; // the mark is the desktop status (the name moves right)
};

// What a person's row knows of the person.
struct TPersonState {
    QImage OwnFace; // null: none (the default face by sex stands in)
    bool Online = false;
    quint8 Sex = 0; // 2: a woman
    quint8 LoginStatus = 0;
    quint8 MobileStatus = 0;
    bool Large = false; // the large default face and phone mark
};
// The one look of a person in every list: the own face in colour, in grey
// when not shown online, else the default face by sex, size and presence;
// the desktop status mark (statuses 1 to 4), else the phone mark.
TPersonLook PersonLookOf(const TPersonState &person);

// Two texts on one line, each centred on the row: text, then detail right
// after it; both cut at the right edge (with an ellipsis when elide). Line
// breaks and other control characters show as spaces.
struct TTextPair {
    QString Text;
    FontSpec TextFont;
    QString Detail;
    FontSpec DetailFont;
    int Gap = 0;
    bool Elide = false;
};

class TVTRowPainter
{
public:
    TVTRowPainter();

    // The pictures of the current style. Drawing loads them again by itself
    // once another theme's style file is in, so lists made before a change
    // of theme draw the new one's selection.
    void LoadResources();
    int FrameCornerSize() const
    {
        FollowSkin();
        return FFrameCorner;
    }

    // The one row background: the selected picture, else the theme colour
    // at alpha 40 while hot, else at the fade's alpha.
    void DrawBackground(QPainter &graphics, const QRect &rect, const TRowState &state) const;
    // Background, frame, face (grey, status mark), text and sub-text.
    void DrawRow(QPainter &graphics, const QRect &rect, const TListRow &row, const TRowState &state,
                 const TRowLayout &layout) const;
    void DrawHeader(QPainter &graphics, const QRect &rect, const QString &caption,
                    const TRowLayout &layout) const;

    // A person's frame, face and mark (no background, no texts).
    void DrawPerson(QPainter &graphics, const QRect &rect, int indent, const TPersonLook &look,
                    bool selected, const TPersonLayout &layout) const;
    // The frame and face DrawPerson draws at rect and indent: all that an
    // animated face's next frame changes.
    QRect PersonFaceRect(const QRect &rect, int indent, const TPersonLayout &layout) const;
    // Where the name of a person starts, from the indent.
    static int PersonNameLeft(const TPersonLook &look, const TPersonLayout &layout);
    // The pair from left to right within rect's height.
    static void DrawTextPair(QPainter &graphics, const QRect &rect, int left, int right,
                             const TTextPair &pair);
    // text on one line: control characters become spaces.
    static QString OneLine(const QString &text);

    // Where layout puts the face of a row at rect.
    QRect FaceRect(const QRect &rect, const TRowLayout &layout) const;
    // The text's font of layout in colour.
    static FontSpec Font(const TRowLayout &layout, TColor colour);

private:
    void DrawFace(QPainter &graphics, const QRect &rect, const TListRow &row, bool selected,
                  const TRowLayout &layout) const;
    void DrawFrame(QPainter &graphics, const QPoint &at, TRowLayout::TFrame frame, int faceSize,
                   bool selected) const;
    void DrawTexts(QPainter &graphics, const QRect &rect, const TListRow &row,
                   const TRowLayout &layout) const;

    void FollowSkin() const;
    void Load() const;

    // A cache of the style file named FStyleFile.
    mutable QString FStyleFile;
    mutable TBitmapPtr FSelected, FSmallNormal, FSmallActive, FLargeNormal, FLargeActive;
    mutable int FFrameCorner = 3;
};
