#include "VTUI_HotKeyCodes.h"

#include <QKeySequence>
#include <QStringList>
#include <array>
#include <cstddef>

namespace
{

struct TKeyPair {
    int VirtualKey;
    Qt::Key Key;
};

// Keys of the main block outside the letter, digit and function-key ranges.
constexpr std::array<TKeyPair, 28> OtherKeys{{
    {0x08, Qt::Key_Backspace},   {0x09, Qt::Key_Tab},       {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},       {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},      {0x22, Qt::Key_PageDown},  {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},        {0x25, Qt::Key_Left},      {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},       {0x28, Qt::Key_Down},      {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},      {0x2E, Qt::Key_Delete},    {0xBA, Qt::Key_Semicolon},
    {0xBB, Qt::Key_Equal},       {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},
    {0xBE, Qt::Key_Period},      {0xBF, Qt::Key_Slash},     {0xC0, Qt::Key_QuoteLeft},
    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe},
}};

// The numeric keypad with Num Lock on. Qt gives its keys the main block's
// names with Qt::KeypadModifier; the keypad has virtual keys of its own.
constexpr std::array<TKeyPair, 16> KeypadKeys{{
    {0x60, Qt::Key_0},
    {0x61, Qt::Key_1},
    {0x62, Qt::Key_2},
    {0x63, Qt::Key_3},
    {0x64, Qt::Key_4},
    {0x65, Qt::Key_5},
    {0x66, Qt::Key_6},
    {0x67, Qt::Key_7},
    {0x68, Qt::Key_8},
    {0x69, Qt::Key_9},
    {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},
    {0x6C, Qt::Key_Comma},
    {0x6D, Qt::Key_Minus},
    {0x6E, Qt::Key_Period},
    {0x6F, Qt::Key_Slash},
}};

constexpr int VkF1 = 0x70;
constexpr int FunctionKeys = 24;

template <std::size_t N> const TKeyPair *ByVirtualKey(const std::array<TKeyPair, N> &table, int key)
{
    for (const TKeyPair &pair : table)
        if (pair.VirtualKey == key)
            return &pair;
    return nullptr;
}

template <std::size_t N> const TKeyPair *ByQtKey(const std::array<TKeyPair, N> &table, int key)
{
    for (const TKeyPair &pair : table)
        if (pair.Key == key)
            return &pair;
    return nullptr;
}

} // namespace

bool IsKeypadVirtualKey(int virtualKey)
{
    return ByVirtualKey(KeypadKeys, virtualKey) != nullptr;
}

Qt::Key VirtualKeyToQtKey(int virtualKey)
{
    // Letters and digits share their codes with Qt.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return static_cast<Qt::Key>(virtualKey);
    if (virtualKey >= VkF1 && virtualKey < VkF1 + FunctionKeys)
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - VkF1));
    const TKeyPair *pair = ByVirtualKey(OtherKeys, virtualKey);
    if (!pair)
        pair = ByVirtualKey(KeypadKeys, virtualKey);
    return pair ? pair->Key : Qt::Key_unknown;
}

int QtKeyToVirtualKey(int qtKey, bool keypad)
{
    if (keypad)
        if (const TKeyPair *pair = ByQtKey(KeypadKeys, qtKey))
            return pair->VirtualKey;
    // Without Num Lock the keypad gives the main block's keys (Home, Up, ...).
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + FunctionKeys)
        return VkF1 + (qtKey - Qt::Key_F1);
    // Qt names the Enter of the keypad apart; both are the one virtual key.
    if (qtKey == Qt::Key_Enter)
        return 0x0D;
    const TKeyPair *pair = ByQtKey(OtherKeys, qtKey);
    return pair ? pair->VirtualKey : 0;
}

QKeyCombination ShortCutToKeyCombination(quint16 shortCut)
{
    const int virtualKey = shortCut & 0xFF;
    const Qt::Key key = VirtualKeyToQtKey(virtualKey);
    if (key == Qt::Key_unknown)
        return QKeyCombination(Qt::NoModifier, Qt::Key(0));
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    if (IsKeypadVirtualKey(virtualKey))
        modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, key);
}

quint16 KeyCombinationToShortCut(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const int virtualKey =
        QtKeyToVirtualKey(combination.key(), modifiers.testFlag(Qt::KeypadModifier));
    if (virtualKey == 0)
        return 0;
    quint16 shortCut = static_cast<quint16>(virtualKey);
    if (modifiers & Qt::ShiftModifier)
        shortCut |= scShift;
    if (modifiers & Qt::ControlModifier)
        shortCut |= scCtrl;
    if (modifiers & Qt::AltModifier)
        shortCut |= scAlt;
    return shortCut;
}

QString ShortCutText(quint16 shortCut)
{
    const QKeyCombination combination = ShortCutToKeyCombination(shortCut);
    if (combination.key() == Qt::Key(0))
        return {};
    QStringList parts;
    if (shortCut & scCtrl)
        parts << QStringLiteral("Ctrl");
    if (shortCut & scShift)
        parts << QStringLiteral("Shift");
    if (shortCut & scAlt)
        parts << QStringLiteral("Alt");
    QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    // The keypad's keys read as the desktop names them: "Num 5", "Num *".
    if (combination.keyboardModifiers().testFlag(Qt::KeypadModifier))
        key.prepend(QStringLiteral("Num "));
    parts << key;
    return parts.join(QStringLiteral(" + "));
}
