// The window shake: sending one to the peer and shaking the own window.
// Moving a window needs a platform that lets clients place windows (X11,
// offscreen); elsewhere the window stays put while the shake runs.
#include "ChatFrm.h"

#include "ClientSession.h"

#include "VTCore_Chat.h"

#include <QMouseEvent>
#include <QTimer>

void TfrmChat::SendShake()
{
    Run("btnShakeWindowClick", [&] {
        // The phone does not count: a shake reaches the desktop client only.
        if (FLoginStatus == 0 || FLoginStatus == 5) {
            AddChatBoxHtml_ShakeWindowWhenOffline();
            return;
        }
        const quint32 now = FLinks.Ticks ? FLinks.Ticks() : 0;
        if (ShakeTooSoon(FLastShakeTick, now)) {
            AddChatBoxHtml_ShakeWindowBusy();
            return;
        }
        // A tick of 0 reads as "none sent yet": never store it.
        FLastShakeTick = now ? now : 1;
        AddChatBoxHtml_ShakeWindowSended();
        ShakeMyWindow();
        if (TChatManager *chat = Session().Chat())
            chat->ShakeWindow(FUserId);
    });
}

void TfrmChat::ShakeMyWindow()
{
    Run("ShakeMyWindow", [&] {
        if (FShake.Running())
            return;
        if (!FShakeTimer) {
            FShakeTimer = new QTimer(this);
            FShakeTimer->setInterval(ShakeIntervalMs);
            connect(FShakeTimer, &QTimer::timeout, this, [this] { ShakeTick(); });
        }
        // Painted at once, so the moves show whole windows.
        repaint();
        FShake.Start(pos());
        FShakeTimer->start();
    });
}

void TfrmChat::ShakeTick()
{
    Run("OnShakeWindowTimer", [&] {
        if (!FShake.Running()) {
            if (FShakeTimer)
                FShakeTimer->stop();
            return;
        }
        bool done = false;
        move(FShake.Tick(done));
        if (!done)
            return;
        FShakeTimer->stop();
        move(FShake.Origin());
    });
}

void TfrmChat::StopShake()
{
    if (!FShake.Running())
        return;
    FShakeTimer->stop();
    FShake.Stop();
    move(FShake.Origin());
}

void TfrmChat::mousePressEvent(QMouseEvent *event)
{
    if (FShake.Running())
        Run("FormMouseDown", [&] { StopShake(); });
    TChatFormBase::mousePressEvent(event);
}
