#pragma once
// A recording stand-in for the zone view: counts updates and repaints, holds
// the view's events and the blink and shade timer states, and records every
// select, expand and blink event with its sender.

#include "VTUI_ZonePage.h"

#include <QString>
#include <vector>

struct TZoneTestHost : IZoneViewHost {
    TZoneTestHost() : Pages(this) { Active = Pages.Add(); }

    void BeginUpdate() override { ++UpdateCount; }
    void EndUpdate() override
    {
        if (--UpdateCount <= 0) {
            UpdateCount = 0;
            ++Repaints;
        }
    }
    void Redraw() override
    {
        if (UpdateCount == 0)
            ++Repaints;
    }
    TZoneEvents &ViewEvents() override { return Events; }
    TVTZonePage *ActivePage() const override { return Active; }
    bool ShadeTimerEnable() const override { return Shading; }
    void StartShadeTimer() override { ShadeRunning = true; }
    void OpenBlinkTimer() override { BlinkOpen = true; }
    void CloseBlinkTimer() override { BlinkOpen = false; }

    // Records "who:event:zone:value" for select and expand on the view and
    // the page given, "who" being view or page by the handler that heard it
    // and the sender's kind.
    void Record(TVTZonePage &page)
    {
        auto name = [](TZoneSender s) { return s.Kind == TZoneSender::View ? "V" : "P"; };
        auto add = [this, name](const char *who, const char *what) {
            return [=, this](TZoneSender s, TZone *z, const TRect &, bool value) {
                Log.push_back(QStringLiteral("%1%2 %3 %4=%5")
                                  .arg(who, name(s), what, z->ZoneName())
                                  .arg(int(value)));
            };
        };
        Events.OnSelectZone = add("v", "sel");
        Events.OnExpandZone = add("v", "exp");
        page.Events.OnSelectZone = add("p", "sel");
        page.Events.OnExpandZone = add("p", "exp");
    }

    TVTZonePageList Pages;
    TVTZonePage *Active = nullptr;
    TZoneEvents Events;
    int UpdateCount = 0;
    int Repaints = 0;
    bool Shading = true;
    bool ShadeRunning = false;
    bool BlinkOpen = false;
    std::vector<QString> Log;
};

// Adds a named zone to a list.
inline TZone *AddZone(TZoneList &list, const QString &name, int height = 30)
{
    TZone *zone = list.Add();
    zone->SetZoneName(name);
    zone->SetHeight(height);
    return zone;
}
