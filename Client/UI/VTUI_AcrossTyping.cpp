#include "VTUI_AcrossTyping.h"

#include "VTUI_DesktopFacts.h"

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

// Its time on the keyboard's clock (the X server's under X, where keys
// queued while the program was busy keep their pace) and on the program's,
// and those of the key before. A copy sent on from a window to another is
// the key it copies.
void TAcrossTyping::NoteKey(const QKeyEvent &key)
{
    const quint64 stamp = key.timestamp();
    if (stamp != 0 && stamp == FKeyStamp)
        return;
    FKeyBefore = FKeyAt ? std::optional<TKeyTime>(TKeyTime{FKeyStamp, *FKeyAt}) : std::nullopt;
    FKeyStamp = stamp;
    FKeyAt = TClock::now();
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

void TAcrossTyping::Forget(const QWidget &window)
{
    FAcross.removeAll(&window);
}

void TAcrossTyping::Clear()
{
    FAcross.clear();
    FSights.clear();
}

void TAcrossTyping::Sight(QObject *watched, QEvent::Type type)
{
    for (const QPointer<QWidget> &window : std::as_const(FAcross))
        if (window && window->windowHandle() == watched) {
            NoteSight(*window, type);
            return;
        }
}

// The first moment fixes the clock; the time is read once each.
void TAcrossTyping::NoteSight(const QWidget &window, QEvent::Type type)
{
    TSight &sight = FSights[&window];
    std::optional<KeyDecisions::TXTime> &moment =
        type == QEvent::Expose ? sight.InSight : sight.Gained;
    if (moment || (type == QEvent::Expose && !window.windowHandle()->isExposed()))
        return;
    const std::uint32_t server = DesktopTime();
    if (!sight.InSight && !sight.Gained)
        sight.ServerClock = server != 0;
    moment = sight.ServerClock && server != 0 ? server : ProgramTime(TClock::now());
}

// The key just noted, reaching window that came by itself: whether it
// answers it. Not yet in sight: held.
bool TAcrossTyping::Answers(const QWidget &window) const
{
    const TSight sight = FSights.value(&window);
    const char *verdict = "held";
    KeyDecisions::TAcrossKey key;
    KeyDecisions::TXTime since = 0;
    if (sight.InSight && FKeyAt) {
        since = KeyDecisions::InSightWithKeyboard(*sight.InSight, sight.Gained.has_value(),
                                                  sight.Gained.value_or(0));
        key.At = sight.ServerClock ? KeyDecisions::TXTime(FKeyStamp) : ProgramTime(*FKeyAt);
        key.KeyBefore = FKeyBefore.has_value();
        if (FKeyBefore)
            key.KeyBeforeAt = sight.ServerClock ? KeyDecisions::TXTime(FKeyBefore->Stamp)
                                                : ProgramTime(FKeyBefore->At);
        if (KeyDecisions::AcrossKey(since, key) == KeyDecisions::TAcrossAnswer::Answers)
            verdict = "answers";
    }
    NoteDecision(window, sight, since, key, verdict);
    return verdict[0] == 'a';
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
    DebugOutput::WriteLine(QStringLiteral("key decision: %1 at %2 in-sight %3 still %4 clock %5: %6")
                               .arg(window.objectName())
                               .arg(key.At)
                               .arg(span(sight.InSight.has_value(), since, key.At),
                                    span(key.KeyBefore, key.KeyBeforeAt, key.At),
                                    sight.ServerClock ? QStringLiteral("server")
                                                      : QStringLiteral("program"),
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
// answer a box unread, its letters go out as a password. The key that
// answers (or a press in the window) ends the hold for every such window.
bool TAcrossTyping::Typed(QWidget &window, QEvent &event)
{
    const QEvent::Type type = event.type();
    if (FAcross.isEmpty() || !FAcross.contains(&window) ||
        (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
         type != QEvent::ShortcutOverride))
        return false;
    if (type == QEvent::KeyPress && Answers(window)) {
        Clear();
        return false;
    }
    event.accept();
    return true;
}
