#include "RemoteDesktopInput.h"

#include "VTUI_HotKeyCodes.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace
{

// Keys the hot-key table leaves out because no chord is made of them alone.
constexpr std::array<std::pair<int, int>, 13> ViewerOnlyKeys{{
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_AltGr, 0x12},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},
    {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // Shift+Tab reaches Qt as its own key.
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
}};

uint16_t Coordinate(int value)
{
    return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

TRemoteDesktopInputRecord Pointer(uint32_t message, const QPoint &at)
{
    TRemoteDesktopInputRecord record;
    record.Message = message;
    record.X = Coordinate(at.x());
    record.Y = Coordinate(at.y());
    return record;
}

} // namespace

int RemoteVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    for (const auto &[key, virtualKey] : ViewerOnlyKeys)
        if (key == qtKey)
            return virtualKey;
    return QtKeyToVirtualKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
}

std::optional<TRemoteDesktopInputRecord> RemoteKeyRecord(const QKeyEvent &event)
{
    const int virtualKey = RemoteVirtualKey(event.key(), event.modifiers());
    if (virtualKey == 0)
        return std::nullopt;
    TRemoteDesktopInputRecord record;
    record.Message = event.type() == QEvent::KeyRelease ? TRemoteDesktopInputRecord::KeyUp
                                                        : TRemoteDesktopInputRecord::KeyDown;
    record.KeyCode = static_cast<uint32_t>(virtualKey);
    return record;
}

std::optional<TRemoteDesktopInputRecord> RemoteButtonRecord(Qt::MouseButton button, bool down,
                                                            const QPoint &at)
{
    if (button == Qt::LeftButton)
        return Pointer(
            down ? TRemoteDesktopInputRecord::LeftDown : TRemoteDesktopInputRecord::LeftUp, at);
    if (button == Qt::RightButton) {
        TRemoteDesktopInputRecord record = Pointer(
            down ? TRemoteDesktopInputRecord::RightDown : TRemoteDesktopInputRecord::RightUp, at);
        record.Button = 1;
        return record;
    }
    return std::nullopt;
}

TRemoteDesktopInputRecord RemoteMoveRecord(const QPoint &at)
{
    return Pointer(TRemoteDesktopInputRecord::MouseMove, at);
}
