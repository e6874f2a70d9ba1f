#pragma once
// A screen held in memory that records the input injected into it, for the
// remote-desktop channel and sessions.

#include "DesktopAccess.h"

#include <QImage>
#include <QStringList>

#include <mutex>

class FakeDesktop : public TDesktopAccess
{
public:
    explicit FakeDesktop(QImage screen) : FScreen(std::move(screen)) {}

    QSize ScreenSize() override
    {
        std::lock_guard guard(FLock);
        return FScreen.size();
    }
    QImage CaptureScreen() override
    {
        std::lock_guard guard(FLock);
        ++FCaptures;
        return FScreen.copy();
    }
    void KeyEvent(uint8_t virtualKey, bool down) override
    {
        Record(QStringLiteral("key %1 %2").arg(virtualKey).arg(down ? "down" : "up"));
    }
    void MoveCursor(int x, int y) override { Record(QStringLiteral("move %1,%2").arg(x).arg(y)); }
    void ButtonEvent(int button, bool down) override
    {
        Record(QStringLiteral("button %1 %2").arg(button).arg(down ? "down" : "up"));
    }

    void SetScreen(const QImage &screen)
    {
        std::lock_guard guard(FLock);
        FScreen = screen;
    }
    template <typename Change> void Paint(Change change)
    {
        std::lock_guard guard(FLock);
        change(FScreen);
    }
    int Captures() const
    {
        std::lock_guard guard(FLock);
        return FCaptures;
    }
    QStringList Events() const
    {
        std::lock_guard guard(FLock);
        return FEvents;
    }

private:
    void Record(const QString &event)
    {
        std::lock_guard guard(FLock);
        FEvents.append(event);
    }

    mutable std::mutex FLock;
    QImage FScreen;
    int FCaptures = 0;
    QStringList FEvents;
};
