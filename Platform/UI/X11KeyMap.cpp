#include "X11KeyMap.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <array>
#include <cstddef>

namespace
{

struct TKeyRow {
    uint8_t VirtualKey;
    unsigned long Keysym;
};

// The keys that are not a run of letters, digits, keypad digits or
// function keys.
constexpr TKeyRow Rows[] = {
    {0x08, XK_BackSpace},   {0x09, XK_Tab},          {0x0C, XK_Clear},
    {0x0D, XK_Return},      {0x10, XK_Shift_L},      {0x11, XK_Control_L},
    {0x12, XK_Alt_L},       {0x13, XK_Pause},        {0x14, XK_Caps_Lock},
    {0x1B, XK_Escape},      {0x20, XK_space},        {0x21, XK_Prior},
    {0x22, XK_Next},        {0x23, XK_End},          {0x24, XK_Home},
    {0x25, XK_Left},        {0x26, XK_Up},           {0x27, XK_Right},
    {0x28, XK_Down},        {0x29, XK_Select},       {0x2A, XK_Print},
    {0x2B, XK_Execute},     {0x2C, XK_Print},        {0x2D, XK_Insert},
    {0x2E, XK_Delete},      {0x2F, XK_Help},         {0x5B, XK_Super_L},
    {0x5C, XK_Super_R},     {0x5D, XK_Menu},         {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add},      {0x6C, XK_KP_Separator}, {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal},  {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock}, {0xA0, XK_Shift_L},      {0xA1, XK_Shift_R},
    {0xA2, XK_Control_L},   {0xA3, XK_Control_R},    {0xA4, XK_Alt_L},
    {0xA5, XK_Alt_R},       {0xBA, XK_semicolon},    {0xBB, XK_equal},
    {0xBC, XK_comma},       {0xBD, XK_minus},        {0xBE, XK_period},
    {0xBF, XK_slash},       {0xC0, XK_grave},        {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},   {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
    {0xE2, XK_less},
};

constexpr std::array<unsigned long, 256> MakeTable()
{
    std::array<unsigned long, 256> table{};
    for (int i = 0; i <= 9; ++i) {
        table[std::size_t(0x30 + i)] = XK_0 + unsigned(i);
        table[std::size_t(0x60 + i)] = XK_KP_0 + unsigned(i);
    }
    for (int i = 0; i < 26; ++i)
        table[std::size_t(0x41 + i)] = XK_a + unsigned(i);
    for (int i = 0; i < 24; ++i)
        table[std::size_t(0x70 + i)] = XK_F1 + unsigned(i);
    for (const TKeyRow &row : Rows)
        table[row.VirtualKey] = row.Keysym;
    return table;
}

constexpr std::array<unsigned long, 256> Table = MakeTable();

} // namespace

unsigned long KeysymOfVirtualKey(uint8_t virtualKey)
{
    return Table[virtualKey];
}

std::optional<TX11KeyCombination> X11KeyOfShortcut(int shortcut)
{
    const unsigned long keysym = KeysymOfVirtualKey(uint8_t(shortcut & 0xFF));
    if (keysym == 0)
        return std::nullopt;
    TX11KeyCombination key{keysym, 0};
    if (shortcut & 0x2000)
        key.Modifiers |= ShiftMask;
    if (shortcut & 0x4000)
        key.Modifiers |= ControlMask;
    if (shortcut & 0x8000)
        key.Modifiers |= Mod1Mask;
    return key;
}
