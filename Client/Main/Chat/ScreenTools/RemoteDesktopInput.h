#pragma once
// What the remote-desktop viewer sends for the user's keys and mouse: the
// records of the wire (Windows message numbers and virtual keys), made from
// Qt's events.

#include "VTCore_P2PRDClient.h"

#include <QPoint>

#include <optional>

class QKeyEvent;

// The virtual key of a key event, modifiers included; 0 for a key the
// other side cannot have.
int RemoteVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
// A key press or release record; none for an unknown key.
std::optional<TRemoteDesktopInputRecord> RemoteKeyRecord(const QKeyEvent &event);
// A button press or release at a picture position; none for the middle
// (or any other) button.
std::optional<TRemoteDesktopInputRecord> RemoteButtonRecord(Qt::MouseButton button, bool down,
                                                            const QPoint &at);
TRemoteDesktopInputRecord RemoteMoveRecord(const QPoint &at);
