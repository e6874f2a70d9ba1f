#pragma once
// The Windows virtual-key codes the remote-desktop input carries, as X key
// symbols: letters, digits, function keys F1 to F24, arrows, editing and
// lock keys, modifiers, the numeric keypad and the punctuation keys of a US
// layout. Letters give their lower-case symbol: the viewer sends Shift as a
// key of its own.

#include <cstdint>

// The key symbol of the virtual key; 0 (NoSymbol) for a key without one.
unsigned long KeysymOfVirtualKey(uint8_t virtualKey);
