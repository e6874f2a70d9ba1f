#pragma once
// The Windows virtual-key codes the remote-desktop input carries, as X key
// symbols: letters, digits, function keys F1 to F24, arrows, editing and
// lock keys, modifiers, the numeric keypad and the punctuation keys of a US
// layout. Letters give their lower-case symbol: the viewer sends Shift as a
// key of its own.

#include <cstdint>
#include <optional>

// The key symbol of the virtual key; 0 (NoSymbol) for a key without one.
unsigned long KeysymOfVirtualKey(uint8_t virtualKey);

// A stored shortcut code (virtual key in the low byte, 0x2000 Shift, 0x4000
// Ctrl, 0x8000 Alt) as an X key symbol and core modifier mask (ShiftMask,
// ControlMask, Mod1Mask).
struct TX11KeyCombination {
    unsigned long Keysym = 0;
    uint16_t Modifiers = 0;
    friend bool operator==(const TX11KeyCombination &, const TX11KeyCombination &) = default;
};
// None for a code whose key has no symbol.
std::optional<TX11KeyCombination> X11KeyOfShortcut(int shortcut);
