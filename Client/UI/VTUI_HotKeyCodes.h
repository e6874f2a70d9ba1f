#pragma once
// Hot keys as the option files store them: a 16-bit shortcut word, the
// virtual key code in the low byte with $2000 for Shift, $4000 for Ctrl and
// $8000 for Alt. One table maps those key codes to Qt keys, so a saved hot
// key reads back as the same chord. The numeric keypad's keys have virtual
// keys of their own; Qt gives them the main block's keys with
// Qt::KeypadModifier.

#include <QKeyCombination>
#include <QString>
#include <QtGlobal>

inline constexpr quint16 scShift = 0x2000;
inline constexpr quint16 scCtrl = 0x4000;
inline constexpr quint16 scAlt = 0x8000;

// The Qt key of a virtual key code (a keypad key's as the main block's);
// Qt::Key_unknown when the table lacks it.
Qt::Key VirtualKeyToQtKey(int virtualKey);
// True for the keys of the numeric keypad (digits and operators).
bool IsKeypadVirtualKey(int virtualKey);
// The virtual key code of a Qt key, of the keypad's when keypad is set and
// the keypad has that key; 0 when the table lacks it.
int QtKeyToVirtualKey(int qtKey, bool keypad = false);

// The chord of a shortcut word (a keypad key with Qt::KeypadModifier); an
// empty combination for 0 or an unknown key.
QKeyCombination ShortCutToKeyCombination(quint16 shortCut);
// The shortcut word of a chord; 0 when its key is unknown.
quint16 KeyCombinationToShortCut(QKeyCombination combination);

// "Ctrl + Alt + Z", "Ctrl + Num 5"; empty for 0.
QString ShortCutText(quint16 shortCut);
