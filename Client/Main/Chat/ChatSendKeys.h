#pragma once
// The send keys of every conversation window: whether a key press in the
// input sends, for the user's send-key option (the chat options'
// SendMsgKey: 0 Enter sends, 1 Ctrl+Enter sends).

#include <QtCore/qnamespace.h>

inline constexpr quint8 SendByEnter = 0;
inline constexpr quint8 SendByCtrlEnter = 1;

// Mode 0: Enter without Ctrl sends (Shift+Enter too; Ctrl+Enter makes a new
// line). Mode 1: Enter with exactly Ctrl held sends. Any other mode, and any
// key but Enter, never sends.
bool IsSendKeyPress(quint8 sendMsgKey, int key, Qt::KeyboardModifiers modifiers);

// The keys a control passes on to its window as dialog keys: Tab (with
// Shift too), the four arrows and Enter, without Ctrl or Alt. Pressed in a
// control other than the input, they hand the input the focus after the
// control's own handling.
bool IsDialogKey(int key, Qt::KeyboardModifiers modifiers);
