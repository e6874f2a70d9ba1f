#pragma once
// The notice of a group or a room, shown on the member page under its
// label in a small transcript box. Group managers write the notice, and
// they may be people from outside the organisation, so its HTML goes through
// the toolkit's sanitiser: formatting stays, scripts, handlers and foreign
// addresses do not. An empty notice reads "无".
//
// Main thread only.

#include "VTUI_Panels.h"

#include <QString>

class TVTChatBox;
class TVTLabel;

inline constexpr const char16_t *NoNoticeText = u"无";

// The notice's line in the box.
QString GroupNoticeHtml(const QString &notice);

class TGroupNoticeBox : public TVTPanel
{
public:
    // label: "群公告" or "讨论组公告".
    TGroupNoticeBox(const QString &label, QWidget *parent = nullptr);

    // Shows the notice (once the box has loaded; the first load shows the
    // last notice set).
    void SetNotice(const QString &notice);
    const QString &Notice() const { return FNotice; }
    TVTChatBox *Box() const { return FBox; }
    TVTLabel *Label() const { return FLabel; }

private:
    void Show();

    TVTLabel *FLabel = nullptr;
    TVTPanel *FFrame = nullptr;
    TVTChatBox *FBox = nullptr;
    QString FNotice;
};
