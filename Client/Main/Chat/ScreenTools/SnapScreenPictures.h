#pragma once
// The pictures of the screen-capture tool drawn in code: its four cursors
// and the icons of its tool bar, so the tool needs no resource files.

#include <QCursor>
#include <QIcon>

#include <cstdint>

// The cursors the tool shows; the first four are its own pictures.
enum class TSnapCursor : uint8_t {
    Cross,  // nothing selected yet
    Cross2, // a drawing tool over the picture
    Hand1,  // may pan
    Hand2,  // panning
    Arrow,  // over the tool bar
    SizeNWSE,
    SizeNS,
    SizeNESW,
    SizeWE,
    SizeAll,
};

QCursor SnapCursor(TSnapCursor cursor);

// The tool bar's icons, 16 x 16.
enum class TSnapIcon : uint8_t {
    Pointer,
    Rectangle,
    Ellipse,
    Arrow,
    Brush,
    Text,
    Undo,
    Save,
    Cancel,
    Ok,
};

QIcon SnapIcon(TSnapIcon icon);

// The application-wide cursor while an owner lives: set on the first
// change, restored however the owner goes (exceptions included).
class TScopedOverrideCursor
{
public:
    TScopedOverrideCursor() = default;
    ~TScopedOverrideCursor();
    TScopedOverrideCursor(const TScopedOverrideCursor &) = delete;
    TScopedOverrideCursor &operator=(const TScopedOverrideCursor &) = delete;

    // Changes the cursor only when it differs from the current one.
    void Change(TSnapCursor cursor);
    // Gives the program its cursor back (until the next change).
    void Restore();
    bool IsSet() const { return FSet; }
    TSnapCursor Current() const { return FCurrent; }

private:
    bool FSet = false;
    TSnapCursor FCurrent = TSnapCursor::Arrow;
};
