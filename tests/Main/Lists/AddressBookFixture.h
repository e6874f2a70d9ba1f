#pragma once
// What the address-list tests share: a manager over a recording session,
// filled from the test peer's rows, confirmations handed to it as the server
// sends them (its topics reach the session's signals), and the zones of a
// page written as a shape.

#include "../Core/Managers/RecordingSession.h"
#include "ClientSession.h"
#include "PeerAddressBook.h"
#include "SessionParts.h"
#include "VTCore_AddressList.h"
#include "VTUI_ZoneView.h"

#include <QHash>
#include <functional>
#include <string>

// Categories 1 "Work" > (2 "Beta" > card 11 "Ann", card 10 "bob"), 3 "Alpha"
// > card 14 "Dan"; top cards 12 "zed" and 13 "Carl".
inline TestPeer::TPeerAddressBook StandardBook()
{
    TestPeer::TPeerAddressBook book;
    book.Categories = {{1, "Work", 0}, {2, "Beta", 1}, {3, "Alpha", 0}};
    const auto card = [](qint32 id, qint32 category, const QString &name) {
        return TestPeer::TRosterAddrLstItem{
            id, category, name, 1, {QStringLiteral("1380000%1").arg(id)}};
    };
    book.Items = {card(10, 1, "bob"), card(11, 2, "Ann"), card(12, 0, "zed"), card(13, 0, "Carl"),
                  card(14, 3, "Dan")};
    return book;
}

class AddressBookFixture
{
public:
    void Load(const TestPeer::TPeerAddressBook &book)
    {
        TBTDOC20 doc;
        doc.SetName("Users.Login[ACK]");
        AddAddressBookRows(*doc.TopNode(), book);
        List.InitWhenLoginSuccess(doc);
    }
    // The server's confirmation of request (its answer as the test peer
    // gives it), handed to the manager.
    void Confirm(const QString &action, const std::function<void(TBTNode20 &)> &fill)
    {
        TBTDOC20 request;
        request.SetName(QStringLiteral("AddressList.") + action);
        fill(*request.TopNode());
        TBTDOC20 ack;
        ack.SetName(request.Name() + QStringLiteral("[ACK]"));
        ack.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
        for (const TestPeer::TPeerMessage &message :
             TestPeer::AnswerAddressBook(Book, action, request, ack)) {
            TBTDOC20 answer;
            answer.LoadFromBytes(message.Document);
            using M = void (TAddressListManager::*)(const TBTDOC20 &);
            static const QHash<QString, M> handlers{
                {"AddAddrLstCategory", &TAddressListManager::OnAddAddrLstCategoryAckExecute},
                {"AddAddrLstItem", &TAddressListManager::OnAddAddrLstItemAckExecute},
                {"ModifyAddrLstCategory", &TAddressListManager::OnModifyAddrLstCategoryAckExecute},
                {"ModifyAddrLstItem", &TAddressListManager::OnModifyAddrLstItemAckExecute},
                {"ChangeAddrLstItemCategory",
                 &TAddressListManager::OnChangeAddrLstItemCategoryAckExecute},
                {"RemoveAddrLstCategory", &TAddressListManager::OnRemoveAddrLstCategoryAckExecute},
                {"RemoveAddrLstItem", &TAddressListManager::OnRemoveAddrLstItemAckExecute}};
            (List.*handlers.value(action))(answer);
        }
    }
    void LoadStandard()
    {
        Book = StandardBook();
        Load(Book);
    }

    TRecordingSession Engine;
    TAddressListManager List{Engine};
    // A session over the fixture's address list; it carries the signals.
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.AddressList = &List;
        return parts;
    }()};
    TestPeer::TPeerAddressBook Book;
};

// "C<id>[...]" for a category zone with its children ("+" when expanded),
// "I<id>" for a card zone.
inline std::string AddrLstShape(TVTZoneView &view, TVTZonePage *page)
{
    std::function<QString(TZoneList &)> walk = [&](TZoneList &zones) {
        QStringList parts;
        for (int i = 0; i < zones.Count(); ++i) {
            const TZone *zone = zones.Items(i);
            if (zone->Data.Kind == 1) {
                parts << QStringLiteral("I%1").arg(zone->Data.Id);
                continue;
            }
            parts << QStringLiteral("C%1%2[%3]")
                         .arg(zone->Data.Id)
                         .arg(zone->Expanded() ? "+" : "")
                         .arg(zone->Zones ? walk(*zone->Zones) : QString());
        }
        return parts.join(u' ');
    };
    TZoneList *zones = view.LockZoneList(page);
    const QString text = zones ? walk(*zones) : QString();
    view.UnLockZoneList();
    return text.toStdString();
}
