#include "ZVS_ConversationList.h"

#include "ListDrawing.h"
#include "SessionReads.h"
#include "ZoneBlink.h"

#include <set>
#include <string>

TZVS_ConversationList::TZVS_ConversationList(TClientSession &session, TVTZoneView *owner,
                                             const char *unit)
    : TZVS_Base(owner), FSession(session), FUnit(unit)
{
}

void TZVS_ConversationList::Repaint()
{
    if (TVTZoneView *view = ZoneView())
        view->update();
}

TErrorSite TZVS_ConversationList::Site(const char *method) const
{
    // "TUnit.Method" as the report prints it; the texts live for the program.
    static std::set<std::string> names;
    const std::string name = std::string("T") + FUnit + '.' + method;
    return {MainPackage, FUnit, names.insert(name).first->c_str()};
}

void TZVS_ConversationList::StopAllBlinking()
{
    UnderProtocol([&](TZoneList &zones) {
        for (int i = 0; i < zones.Count(); ++i) {
            TZone *root = zones.Items(i);
            root->SetBlinking(false);
            for (int j = 0; root->Zones && j < root->Zones->Count(); ++j)
                root->Zones->Items(j)->SetBlinking(false);
        }
    });
}

void TZVS_ConversationList::DrawBlinkingRow(TZone *zone,
                                            const std::function<void(TZone &zone)> &draw)
{
    Guarded(Site("OnDrawZone"), [&] {
        if (!zone)
            return;
        StepBlink(*zone);
        draw(*zone);
    });
}

TDateTime TZVS_ConversationList::ServerNow() const
{
    return SessionServerTime(FSession);
}

void TZVS_ConversationList::SetNoDataImage(const QString &name)
{
    FNoDataImage = ResourceManager().GetImageByName(name);
}

void TZVS_ConversationList::OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect)
{
    if (!FNoDataImage) {
        TZVS_Base::OnDrawClient(sender, graphics, rect);
        return;
    }
    // No displaced handler: the client area is this list's.
    Guarded(Site("OnDrawClient"), [&] {
        if (FNoData)
            DrawNoData(graphics, rect, FNoDataImage);
    });
}
