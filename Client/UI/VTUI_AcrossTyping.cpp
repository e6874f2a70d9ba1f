#include "VTUI_AcrossTyping.h"

#include "VTUI_DesktopFacts.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Keyboard.h"

#include "DebugOutput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace
{

// The program's clock in milliseconds, where there is no server's.
KeyDecisions::TXTime ProgramTime(TAcrossTyping::TClock::time_point at)
{
    return KeyDecisions::TXTime(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

} // namespace

TAcrossTyping::TAcrossTyping(std::function<void()> inputNow) : FInputNow(std::move(inputNow))
{
    FWait.setSingleShot(true);
    FWait.setInterval(KeyDecisions::QueuedKeysWaitMs);
    QObject::connect(&FWait, &QTimer::timeout, [this] {
        UIGuarded({"VTUI_AcrossTyping", "Wait"}, [&] { Decide(KeyDecisions::TKeyAfter::None, 0); });
    });
}

TAcrossTyping::~TAcrossTyping() = default;

// Its time on the keyboard's clock (the X server's under X, where keys
// queued while the program was busy keep their pace) and on the program's,
// and those of the key before. A copy sent on from a window to another is
// the key it copies.
void TAcrossTyping::NoteKey(const QKeyEvent &key)
{
    const quint64 stamp = key.timestamp();
    if (FSending || (stamp != 0 && stamp == FKeyStamp))
        return;
    FKeyBefore = FKeyAt ? std::optional<TKeyTime>(TKeyTime{FKeyStamp, *FKeyAt}) : std::nullopt;
    FKeyStamp = stamp;
    FKeyAt = TClock::now();
    if (FAwaiting)
        Decide(KeyDecisions::TKeyAfter::Read,
               FAwaiting->ServerClock ? KeyDecisions::TXTime(stamp) : ProgramTime(*FKeyAt));
}

// The key awaiting the one after it: it answers its window (sent on to it,
// the window held no more), or is one of a run of queued keys and answers
// nothing. A window no longer held (a press took it up meanwhile) takes it
// as it is.
void TAcrossTyping::Decide(KeyDecisions::TKeyAfter after, KeyDecisions::TXTime afterAt)
{
    if (!FAwaiting)
        return;
    FWait.stop();
    TAwaiting awaiting = std::move(*FAwaiting);
    FAwaiting.reset();
    QWidget *const window = awaiting.Window;
    if (!window || !window->isVisible())
        return;
    awaiting.Key.KeyAfter = after;
    awaiting.Key.KeyAfterAt = afterAt;
    const bool held = FAcross.contains(window);
    if (held) {
        const bool answers = KeyDecisions::AcrossKey(awaiting.Since, awaiting.Key) ==
                             KeyDecisions::TAcrossAnswer::Answers;
        NoteDecision(*window, FSights.value(window), awaiting.Since, awaiting.Key,
                     answers ? "answers" : "held");
        if (!answers)
            return;
        Forget(*window);
    }
    // As the user's input: what it opens at once is asked for.
    if (FInputNow)
        FInputNow();
    FSending = true;
    SendKeyTo(*window, *awaiting.Press);
    if (awaiting.Release && window->isVisible())
        SendKeyTo(*window, *awaiting.Release);
    FSending = false;
}

void TAcrossTyping::Mark(QWidget &window)
{
    FAcross.removeAll(QPointer<QWidget>());
    if (FAcross.contains(&window))
        return;
    FAcross.append(&window);
    // Already in sight, or with the keyboard, as it is marked (a platform
    // that shows at once): from now.
    FSights[&window] = TSight{};
    if (QWindow *handle = window.windowHandle(); handle && handle->isExposed())
        NoteSight(window, QEvent::Expose);
    if (QApplication::activeWindow() == &window)
        NoteSight(window, QEvent::FocusIn);
}

// A key awaiting the one after it goes on to the window once the event
// being delivered has run.
void TAcrossTyping::Forget(const QWidget &window)
{
    FAcross.removeAll(&window);
    if (FAwaiting && FAwaiting->Window == &window)
        FWait.start(0);
}

void TAcrossTyping::Clear()
{
    FAcross.clear();
    FSights.clear();
    if (FAwaiting)
        FWait.start(0);
}

void TAcrossTyping::Sight(QObject *watched, QEvent::Type type)
{
    for (const QPointer<QWidget> &window : std::as_const(FAcross))
        if (window && window->windowHandle() == watched) {
            NoteSight(*window, type);
            return;
        }
}

// The first moment fixes the clock. It came in sight once; it gains the
// keyboard anew each time (the login window once the box over it went).
void TAcrossTyping::NoteSight(const QWidget &window, QEvent::Type type)
{
    TSight &sight = FSights[&window];
    std::optional<KeyDecisions::TXTime> &moment =
        type == QEvent::Expose ? sight.InSight : sight.Gained;
    if (type == QEvent::Expose && (moment || !window.windowHandle()->isExposed()))
        return;
    const std::uint32_t server = DesktopTime();
    if (!sight.InSight && !sight.Gained)
        sight.ServerClock = server != 0;
    moment = sight.ServerClock && server != 0 ? server : ProgramTime(TClock::now());
}

// The key just noted, reaching window that came by itself: whether it
// answers it (the key after it unread yet). Not yet in sight: held.
KeyDecisions::TAcrossAnswer TAcrossTyping::Answers(const QWidget &window,
                                                   KeyDecisions::TAcrossKey &key,
                                                   KeyDecisions::TXTime &since) const
{
    const TSight sight = FSights.value(&window);
    KeyDecisions::TAcrossAnswer answer = KeyDecisions::TAcrossAnswer::Held;
    if (sight.InSight && FKeyAt) {
        since = KeyDecisions::InSightWithKeyboard(*sight.InSight, sight.Gained.has_value(),
                                                  sight.Gained.value_or(0));
        key.At = sight.ServerClock ? KeyDecisions::TXTime(FKeyStamp) : ProgramTime(*FKeyAt);
        key.KeyBefore = FKeyBefore.has_value();
        if (FKeyBefore)
            key.KeyBeforeAt = sight.ServerClock ? KeyDecisions::TXTime(FKeyBefore->Stamp)
                                                : ProgramTime(FKeyBefore->At);
        answer = KeyDecisions::AcrossKey(since, key);
    }
    NoteDecision(window, sight, since, key,
                 answer == KeyDecisions::TAcrossAnswer::Held ? "held" : "awaits");
    return answer;
}

// Test runs read what the rule measured (VT_KEY_DECISIONS set): a key that
// answered after a stall of the machine is a real pause of the keyboard,
// one that answered without is a fault.
void TAcrossTyping::NoteDecision(const QWidget &window, const TSight &sight,
                                 KeyDecisions::TXTime since, const KeyDecisions::TAcrossKey &key,
                                 const char *verdict)
{
    static const bool noted = qEnvironmentVariableIsSet("VT_KEY_DECISIONS");
    if (!noted)
        return;
    const auto span = [](bool known, KeyDecisions::TXTime from, KeyDecisions::TXTime to) {
        return known ? QString::number(KeyDecisions::TimeFrom(from, to)) : QStringLiteral("none");
    };
    DebugOutput::WriteLine(
        QStringLiteral("key decision: %1 at %2 in-sight %3 still %4 clock %5: %6")
            .arg(window.objectName())
            .arg(key.At)
            .arg(span(sight.InSight.has_value(), since, key.At),
                 span(key.KeyBefore, key.KeyBeforeAt, key.At),
                 sight.ServerClock ? QStringLiteral("server") : QStringLiteral("program"),
                 QLatin1String(verdict)));
}

// As the key that answers does (KeyDecisions::AcrossPress): the login
// window's keys are the user's once he has answered the box over it.
void TAcrossTyping::Pressed(const QWidget &window)
{
    if (!FAcross.contains(&window) ||
        KeyDecisions::AcrossPress() != KeyDecisions::TAcrossAnswer::Answers)
        return;
    Clear();
}

// A key that reaches a window that came across the user's typing answers
// nothing until the window has been in sight with the keyboard a moment and
// the keyboard still a moment before the key: the burst's Enter would
// answer a box unread, its letters go out as a password. Such a key is kept
// a moment: keys a stalled server queued behind it make it one of their
// run, answering nothing. The key that answers ends the hold of its window
// only: the login window under the box holds the rest of the burst by the
// same rule (a press in a window ends every hold).
bool TAcrossTyping::Typed(QWidget &window, QEvent &event)
{
    const QEvent::Type type = event.type();
    if (FAcross.isEmpty() || !FAcross.contains(&window) ||
        (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
         type != QEvent::ShortcutOverride))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    if (type == QEvent::KeyPress) {
        TAwaiting awaiting{&window,
                           {},
                           0,
                           FSights.value(&window).ServerClock,
                           std::unique_ptr<QKeyEvent>(key.clone()),
                           nullptr};
        if (Answers(window, awaiting.Key, awaiting.Since) == KeyDecisions::TAcrossAnswer::Awaits) {
            FAwaiting = std::move(awaiting);
            FWait.start();
        }
    } else if (type == QEvent::KeyRelease && FAwaiting && FAwaiting->Window == &window &&
               !FAwaiting->Release && FAwaiting->Press->key() == key.key() && !key.isAutoRepeat()) {
        FAwaiting->Release = std::unique_ptr<QKeyEvent>(key.clone());
    }
    event.accept();
    return true;
}
