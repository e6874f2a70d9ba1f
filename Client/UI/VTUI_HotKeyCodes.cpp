#include "VTUI_HotKeyCodes.h"

#include <QKeySequence>
#include <QStringList>
#include <array>
#include <utility>

namespace
{

struct TKeyPair {
    int VirtualKey;
    Qt::Key Key;
};

// Keys outside the letter, digit and function-key ranges.
constexpr std::array<TKeyPair, 30> OtherKeys{{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},          {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},     {0x1B, Qt::Key_Escape},       {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},    {0x22, Qt::Key_PageDown},     {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},         {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},     {0x28, Qt::Key_Down},         {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},    {0x2E, Qt::Key_Delete},       {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},      {0x6F, Qt::Key_Slash},        {0xBA, Qt::Key_Semicolon},
    {0xBB, Qt::Key_Equal},     {0xBC, Qt::Key_Comma},        {0xBD, Qt::Key_Minus},
    {0xBE, Qt::Key_Period},    {0xC0, Qt::Key_QuoteLeft},    {0xDB, Qt::Key_BracketLeft},
    {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight}, {0xDE, Qt::Key_Apostrophe},
}};

constexpr int VkF1 = 0x70;
constexpr int FunctionKeys = 24;

} // namespace

Qt::Key VirtualKeyToQtKey(int virtualKey)
{
    // Letters and digits share their codes with Qt.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return static_cast<Qt::Key>(virtualKey);
    if (virtualKey >= VkF1 && virtualKey < VkF1 + FunctionKeys)
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - VkF1));
    for (const TKeyPair &pair : OtherKeys)
        if (pair.VirtualKey == virtualKey)
            return pair.Key;
    return Qt::Key_unknown;
}

int QtKeyToVirtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + FunctionKeys)
        return VkF1 + (qtKey - Qt::Key_F1);
    // Qt names the Enter of the keypad apart; both are the one virtual key.
    if (qtKey == Qt::Key_Enter)
        return 0x0D;
    for (const TKeyPair &pair : OtherKeys)
        if (pair.Key == qtKey)
            return pair.VirtualKey;
    return 0;
}

QKeyCombination ShortCutToKeyCombination(quint16 shortCut)
{
    const Qt::Key key = VirtualKeyToQtKey(shortCut & 0xFF);
    if (key == Qt::Key_unknown)
        return QKeyCombination(Qt::NoModifier, Qt::Key(0));
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, key);
}

quint16 KeyCombinationToShortCut(QKeyCombination combination)
{
    const int virtualKey = QtKeyToVirtualKey(combination.key());
    if (virtualKey == 0)
        return 0;
    quint16 shortCut = static_cast<quint16>(virtualKey);
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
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
    parts << QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    return parts.join(QStringLiteral(" + "));
}
