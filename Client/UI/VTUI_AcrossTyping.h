#pragma once
// Unit VTUI_AcrossTyping: the windows that came by themselves across a burst
// of the user's keys (a box from the network, the login window after a
// forced log-off), which answer none of the burst's keys: when each came in
// sight and gained the keyboard, the keys' times, and the verdict on each
// key that reaches one (KeyDecisions::AcrossKey). The keyboard rules
// (VTUI_Keyboard.cpp) decide which windows came so and feed it the events.
//
// Main thread only.

#include "VTUI_KeyDecisions.h"

#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QObject;
class QWidget;

class TAcrossTyping
{
public:
    using TClock = std::chrono::steady_clock;

    // inputNow: marks what runs now as the user's input (a key kept a
    // moment is sent on later).
    explicit TAcrossTyping(std::function<void()> inputNow = {});
    ~TAcrossTyping();

    // A key pressed anywhere in the program. It decides the key awaiting
    // the next one, if any (before the new key itself is decided).
    void NoteKey(const QKeyEvent &key);
    // When the program read the last key; none before the first.
    std::optional<TClock::time_point> LastKeyAt() const { return FKeyAt; }

    // window came by itself across the user's typing.
    void Mark(QWidget &window);
    // window was asked for or taken up: it holds no key any more.
    void Forget(const QWidget &window);
    // No window holds keys any more (the user's deliberate doing).
    void Clear();
    bool Empty() const { return FAcross.isEmpty(); }

    // watched (a platform window) came in sight (Expose) or gained the
    // keyboard (FocusIn).
    void Sight(QObject *watched, QEvent::Type type);
    // A press in window: it answers at once, and ends the hold for every
    // such window.
    void Pressed(const QWidget &window);
    // A key event reaching window: true when it is held (accepted, to reach
    // no control), or kept until the keys queued behind it are known.
    bool Typed(QWidget &window, QEvent &event);

private:
    // When a window that came by itself came in sight (exposed) and gained
    // the keyboard: on the X server's clock, which the keys' time stamps
    // are on, else (no X server) on the program's.
    struct TSight {
        std::optional<KeyDecisions::TXTime> InSight;
        std::optional<KeyDecisions::TXTime> Gained;
        bool ServerClock = false;
    };
    struct TKeyTime {
        quint64 Stamp;
        TClock::time_point At;
    };

    // A key that would answer, kept until the key after it is read or the
    // program waited for it: the press, and its release if it came.
    struct TAwaiting {
        QPointer<QWidget> Window;
        KeyDecisions::TAcrossKey Key;
        KeyDecisions::TXTime Since = 0;
        bool ServerClock = false;
        std::unique_ptr<QKeyEvent> Press;
        std::unique_ptr<QKeyEvent> Release;
    };

    void NoteSight(const QWidget &window, QEvent::Type type);
    KeyDecisions::TAcrossAnswer Answers(const QWidget &window, KeyDecisions::TAcrossKey &key,
                                        KeyDecisions::TXTime &since) const;
    void Decide(KeyDecisions::TKeyAfter after, KeyDecisions::TXTime afterAt);
    static void NoteDecision(const QWidget &window, const TSight &sight, KeyDecisions::TXTime since,
                             const KeyDecisions::TAcrossKey &key, const char *verdict);

    // The last key pressed: the keyboard's time stamp and the program's
    // time; and the key before it.
    quint64 FKeyStamp = 0;
    std::optional<TClock::time_point> FKeyAt;
    std::optional<TKeyTime> FKeyBefore;
    // Windows that came by themselves across a burst of keys, until one
    // was answered or the user pressed in them; and when each came in sight.
    QList<QPointer<QWidget>> FAcross;
    QHash<const QWidget *, TSight> FSights;
    std::optional<TAwaiting> FAwaiting;
    QTimer FWait;
    // The awaited key is being sent on: its copy is no new key.
    bool FSending = false;
    std::function<void()> FInputNow;
};
