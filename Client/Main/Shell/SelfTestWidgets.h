#pragma once
// What the self-test driver does to the program's widgets: finds one by
// object name, clicks, types and presses keys into it as the user's input
// would arrive, reads its text, and reaches the rows of a list.

#include "VTUI_RowActivation.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace SelfTestWidgets
{

// The window's object name; a window without one is given its unit's name
// (its class name without the "T": "frmPopupForm_LookupResult").
QString WindowName(QWidget *window);
// The names of the visible windows, sorted.
QStringList VisibleWindowNames();

struct TFound {
    QObject *Object = nullptr; // a visible widget or an action
    QString Error;             // why nothing was found
};
// Finds path, "NAME" or "WINDOW/NAME", among the windows and extraRoots:
// the one visible widget of that name, else an action of that name.
TFound Find(const QString &path, const QList<QObject *> &extraRoots);

// Press and release of the left button in the middle of widget.
void Click(QWidget &widget);
// The widget that takes what widget is asked to type: its focus proxy, or
// its one line edit when it is a box holding one.
QWidget &InputTarget(QWidget &widget);
// Each character of text as a key press and release.
void Type(QWidget &target, const QString &text);
// A key by its name ("Return", "Escape", "Ctrl+A"); false for an unknown one.
bool PressKey(QWidget &target, const QString &keyName);
// The text widget shows: its own (edit, label, button, caption), else the
// texts of its visible children, one a line; none when nothing shows text.
std::optional<QString> TextOf(QWidget &widget);
// Whether a check box, radio button or checkable button is checked; none
// for any other widget.
std::optional<bool> CheckedOf(QWidget &widget);

// The rows of widget or of a list inside it; Rows is null for none.
struct TRows {
    IVTRowActivation *Rows = nullptr;
    std::unique_ptr<IVTRowActivation> Owned;
    QWidget *View = nullptr; // the widget that shows them
};
TRows RowsOf(QWidget &widget);
// Where on the screen view shows its rows: a list view's rows area (less
// its head strip, padding and scroll bars), else the whole widget, cut to
// what its parents show of it.
QRect RowsViewport(QWidget &view);
// The rows of the lists that do not implement IVTRowActivation themselves
// (the lookup popup's zone view); null for any other widget.
std::unique_ptr<IVTRowActivation> AdaptedRows(QWidget &widget);

} // namespace SelfTestWidgets
