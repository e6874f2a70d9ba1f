// The lookup popup's scene for gallery_shell: contacts (online, offline, a
// woman, one selected, one with a signature), groups and rooms with their
// introductions, as typing "zh" finds them; the same few hits and many hits
// (a scroll bar) at the width of the main window's search bar; an extra
// number; the texts over an empty list.

#include "gallery_lookup.h"

#include "GallerySession.h"
#include "PopupForm_LookupResultFrm.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"
#include "VTUI_ZoneView.h"

namespace
{

// The main window's search bar at its default width.
constexpr int SearchBarWidth = 268;

struct TSceneData {
    TQuietSession Session;
    TContactManager Contacts{Session, Session};
    TGroupManager Groups{Session};
    TRoomManager Rooms{Session};
    TSMSExMobileManager ExMobiles{Session};

    TSceneData()
    {
        Contacts.Lock();
        Contacts.PutContactGroup(0, [](TContactGroup &g) { g.ContactGroupName = "我的好友"; });
        struct {
            qint32 Id;
            const char16_t *Name, *Signature;
            quint8 Sex, Status;
        } const people[] = {
            {10002, u"张三", u"今天加班，有事请留言", 1, 1},
            {10003, u"赵敏", u"", 2, 1},
            {10004, u"张伟", u"出差中", 1, 0},
            {10005, u"周杰", u"", 1, 5},
        };
        for (const auto &p : people)
            Contacts.PutContact(p.Id, 0, [&](TContact &c) {
                c.UserName = QStringLiteral("user%1").arg(p.Id);
                c.ActualName = QString::fromUtf16(p.Name);
                c.Signature = QString::fromUtf16(p.Signature);
                c.Sex = p.Sex;
                c.LoginStatus = p.Status;
            });
        // Many colleagues of one family name, with long signatures.
        for (int i = 0; i < 30; ++i)
            Contacts.PutContact(10100 + i, 0, [&](TContact &c) {
                c.UserName = QStringLiteral("user%1").arg(10100 + i);
                c.ActualName = QStringLiteral("陈芳%1").arg(i);
                c.Signature = QStringLiteral("今天也要加油，项目第%1周冲刺中，有事请留言").arg(i);
                c.Sex = 2;
                c.LoginStatus = i % 4 == 0 ? 0 : 1;
            });
        Contacts.UnLock();
        Groups.PutRecord(3001, [](TGroup &g) {
            g.GroupName = QStringLiteral("张江项目组");
            g.Introduction = QStringLiteral("项目进度与日常沟通");
        });
        Rooms.PutRecord(7001, [](TRoom &r) {
            r.RoomName = QStringLiteral("周会讨论");
            r.Introduction = QStringLiteral("每周一上午");
        });
        ExMobiles.Lock();
        auto number = std::make_shared<TSMSExMobile>();
        number->SId = 1;
        number->Mobile = QStringLiteral("13900000001");
        ExMobiles.Items().Add(number);
        ExMobiles.UnLock();
    }
};

} // namespace

int RenderLookupScenes(const std::function<bool(QWidget &, const QString &)> &save)
{
    TSceneData data;
    const TLookupSources sources{nullptr,     &data.Contacts, &data.Groups,
                                 &data.Rooms, nullptr,        &data.ExMobiles};
    TClientSession session;
    int failures = 0;
    {
        TfrmPopupForm_LookupResult popup(session, nullptr, sources);
        popup.SetIncludeOthers(true);
        popup.SetInputText(QStringLiteral("zh"));
        if (TZoneList *zones = popup.ZoneView()->LockZoneList()) {
            if (zones->Count() > 0 && zones->Items(0)->Zones->Count() > 0)
                zones->Items(0)->Zones->Items(0)->SetSelected(true);
            popup.ZoneView()->UnLockZoneList();
        }
        failures += !save(popup, QStringLiteral("lookup-results"));
    }
    // The main window gives the popup its search bar's width.
    for (const auto &[keyword, name] :
         {std::pair{"zh", "lookup-few-hits"}, std::pair{"cf", "lookup-many-hits"}}) {
        TfrmPopupForm_LookupResult popup(session, nullptr, sources);
        popup.resize(SearchBarWidth, popup.height());
        popup.SetInputText(QString::fromUtf8(keyword));
        failures += !save(popup, QString::fromUtf8(name));
    }
    {
        TfrmPopupForm_LookupResult popup(session, nullptr, sources);
        popup.SetIncludeOthers(true);
        popup.SetInputText(QStringLiteral("1390"));
        failures += !save(popup, QStringLiteral("lookup-other-number"));
        popup.SetInputText(QStringLiteral("qqq"));
        failures += !save(popup, QStringLiteral("lookup-nothing-found"));
        popup.SetInputText(QString());
        failures += !save(popup, QStringLiteral("lookup-empty"));
    }
    return failures;
}
