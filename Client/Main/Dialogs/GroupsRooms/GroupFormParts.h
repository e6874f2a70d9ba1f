#pragma once
// Small pieces the group and discussion-group windows share: limited text
// inputs, the writable and read-only looks of a field, the OK and Cancel
// pair, and the trimmed text of an input.

#include <QString>

class QWidget;
class TVTButton;
class TVTEdit;
class TVTMemo;
class TVTPanel;

// An edit at (x, y), width wide, holding at most maxLength characters.
TVTEdit *NewLimitedEdit(QWidget *parent, const char *name, int maxLength, int x, int y, int width);
// A memo that keeps at most maxLength characters, however they arrive
// (typed, pasted or loaded).
TVTMemo *NewLimitedMemo(QWidget *parent, const char *name, int maxLength, int x, int y, int width,
                        int height);
// Writable on white, or read-only on grey.
void SetFieldWritable(QWidget &field, bool writable);
bool FieldWritable(const QWidget &field);
// The text of an edit or a memo (all lines) with surrounding blanks removed.
QString TrimmedText(const TVTEdit &edit);
QString TrimmedText(const TVTMemo &memo);

// A section's header, 25 high: the caption, then a thin line in the skin's
// colour to the right.
TVTPanel *NewSectionHeader(QWidget *parent, const char *name, const QString &caption, int y,
                           int width);

struct TOkCancel {
    TVTButton *OK;
    TVTButton *Cancel;
};
// "确定" and "取消" at the lower right of a client area width by height.
TOkCancel NewOkCancel(QWidget *form, int width, int height);
