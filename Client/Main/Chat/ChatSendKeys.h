#pragma once
// The send keys of every conversation window: what a key pressed in the
// input does, for the user's send-key option (the chat options'
// SendMsgKey: 0 Enter sends, 1 Ctrl+Enter sends).

#include <QtCore/qnamespace.h>

inline constexpr quint8 SendByEnter = 0;
inline constexpr quint8 SendByCtrlEnter = 1;

enum class TInputKey {
    Other,   // not the send keys' business: the input or the window has it
    Send,    // the window sends the input, the key goes no further
    NewLine, // the input breaks the line (TVTRichEdit makes one for any Enter)
};

// Mode 0: Enter without Ctrl sends (Shift+Enter too); Ctrl+Enter and
// Ctrl+Shift+Enter make a new line. Mode 1: Enter with exactly Ctrl held
// sends; Enter, Shift+Enter and Ctrl+Shift+Enter make a new line. Any other
// mode never sends: every Enter makes a new line. An Enter with Alt or the
// logo key that does not send is the window's; any other key is Other.
TInputKey InputKeyAction(quint8 sendMsgKey, int key, Qt::KeyboardModifiers modifiers);

// The keys a control passes on to its window as dialog keys: Tab (with
// Shift too), the four arrows and Enter, without Ctrl or Alt. Pressed in a
// control other than the input, they hand the input the focus after the
// control's own handling.
bool IsDialogKey(int key, Qt::KeyboardModifiers modifiers);
