#include "VTUI_AskWitness.h"

#include "VTUI_DesktopFacts.h"

#include <QInputEvent>
#include <QKeyEvent>
#include <QWidget>

TAskWitness::TAskWitness(QObject &context)
{
    ListenToDesktopFacts(context, [this](const TDesktopFact &fact) {
        using KeyDecisions::TAskStep;
        switch (fact.Kind) {
        case TDesktopFactKind::Press:
            // A wheel's turn (buttons 4 to 7) asks for no window.
            if (fact.Detail < 4 || fact.Detail > 7)
                FAsks.Note({TAskStep::Press, 0, fact.Time});
            break;
        case TDesktopFactKind::Key:
            FAsks.Note({TAskStep::Key, 0, fact.Time, fact.Detail});
            break;
        case TDesktopFactKind::TaskBarAsk:
            FAsks.Note({TAskStep::TaskBarAsk, fact.Window, fact.Time});
            break;
        case TDesktopFactKind::ActiveChanged:
            if (fact.Window != 0)
                FAsks.Note({TAskStep::Activated, fact.Window, fact.Time});
            break;
        default:
            break;
        }
    });
}

std::uint32_t TAskWitness::XId(const QWidget &window)
{
    return std::uint32_t(window.internalWinId());
}

void TAskWitness::Held(QWidget &window)
{
    FUnnoted.removeAll(QPointer<QWidget>());
    FUnnoted.removeAll(&window);
    if (!DesktopFactsGathered())
        return;
    if (XId(window) == 0) {
        FUnnoted.append(&window);
        return;
    }
    CatchUpDesktop();
    FAsks.Note({KeyDecisions::TAskStep::Held, XId(window)});
}

void TAskWitness::Shows(QWidget &window)
{
    if (FUnnoted.contains(&window))
        Held(window);
}

// After every fact the server produced before it (the press or key that
// closed the window among them).
void TAskWitness::Left()
{
    if (!DesktopFactsGathered())
        return;
    CatchUpDesktop();
    FAsks.Note({KeyDecisions::TAskStep::Left});
}

// At its server time.
void TAskWitness::PressedIn(const QWidget &window, const QInputEvent &press)
{
    if (DesktopFactsGathered())
        FAsks.Note({KeyDecisions::TAskStep::PressedIn, XId(window),
                    KeyDecisions::TXTime(press.timestamp())});
}

// At its server time, with the modifiers as the display's facts tell them.
void TAskWitness::KeyIn(const QWidget &window, const QKeyEvent &key)
{
    std::uint32_t modifiers = 0;
    if (key.modifiers().testFlag(Qt::AltModifier))
        modifiers |= DesktopAlt;
    if (key.modifiers().testFlag(Qt::MetaModifier))
        modifiers |= DesktopSuper;
    if (modifiers != 0 && DesktopFactsGathered())
        FAsks.Note({KeyDecisions::TAskStep::KeyIn, XId(window),
                    KeyDecisions::TXTime(key.timestamp()), modifiers});
}

std::optional<KeyDecisions::TGainVerdict> TAskWitness::WhoAsked(std::uint32_t window) const
{
    if (!DesktopFactsGathered() || window == 0)
        return std::nullopt;
    CatchUpDesktop();
    return FAsks.WhoAsked(window);
}
