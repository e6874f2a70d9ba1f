#pragma once
// Unit VTUI_AskWitness: what the desktop shows of the user's asks for the
// program's windows, kept in the X server's order for the keyboard rules
// (VTUI_Keyboard.cpp): the task bar's requests, presses and switcher keys
// anywhere on the display and the window manager's activations
// (VTUI_DesktopFacts.h), the presses and keys the program saw land in its
// windows, and the moments windows of ours came by themselves or left, each
// noted after every fact the server produced before it. Who made a window gain the keyboard is then
// decided on them (KeyDecisions::WhoAsked). Without an X display nothing is kept and nothing
// decided.
//
// Main thread only.

#include "VTUI_KeyDecisions.h"

#include <QList>
#include <QPointer>
#include <cstdint>
#include <optional>

class QInputEvent;
class QKeyEvent;
class QObject;
class QWidget;

class TAskWitness
{
public:
    // Listens to the desktop's facts as long as context lives.
    explicit TAskWitness(QObject &context);

    // window came by itself. A window not on the screen yet has no X id:
    // noted as it shows (Shows).
    void Held(QWidget &window);
    // window shows: noted now when it was held before it had an X id.
    void Shows(QWidget &window);
    // A window of the user's with the keyboard closed or was minimised.
    void Left();
    // The program saw press land in window.
    void PressedIn(const QWidget &window, const QInputEvent &press);
    // The program saw key land in window.
    void KeyIn(const QWidget &window, const QKeyEvent &key);

    // Who made the window (an X id) gain the keyboard, on every fact so
    // far; none without the desktop's facts.
    std::optional<KeyDecisions::TGainVerdict> WhoAsked(std::uint32_t window) const;

    static std::uint32_t XId(const QWidget &window);

private:
    KeyDecisions::TAskHistory FAsks;
    // Held before they had an X id, until they show.
    QList<QPointer<QWidget>> FUnnoted;
};
