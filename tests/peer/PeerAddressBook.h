#pragma once
// The address book of the test peer's user: its rows in the login answer
// ("addresslist_categorys", "addresslist_items") and the answers to the
// "AddressList." requests, which keep it current as a server would: each
// answer echoes what the client's manager reads, with "errorcode" 0, or 1
// for an id the book does not hold.

#include "BTDOC20.h"
#include "PeerFrames.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace TestPeer
{

struct TRosterAddrLstCategory {
    qint32 CategoryId = 0;
    QString CategoryName;
    qint32 ParentCategoryId = 0;

    bool operator==(const TRosterAddrLstCategory &) const = default;
};

// The card's texts after "actualname" and "sex", in document order.
extern const QStringList AddrLstTextNodes;

struct TRosterAddrLstItem {
    qint32 ItemId = 0;
    qint32 CategoryId = 0;
    QString ActualName;
    qint16 Sex = 0;
    // AddrLstTextNodes' values, "mobile" first; missing ones are empty.
    QStringList Texts;

    bool operator==(const TRosterAddrLstItem &) const = default;
};

struct TPeerAddressBook {
    QList<TRosterAddrLstCategory> Categories;
    QList<TRosterAddrLstItem> Items;
    qint32 NextId = 1000; // the ids the answers give new categories and cards

    bool operator==(const TPeerAddressBook &) const = default;
};

// The two lists, one row per entry.
void AddAddressBookRows(TBTNode20 &top, const TPeerAddressBook &book);
// A book of that many categories (every fourth under the one before it),
// each with that many cards, every card with a mobile number.
TPeerAddressBook MakeAddressBook(int categories, int cardsPerCategory);

// The answer to "AddressList.<action>"; the caller holds whatever guards
// book. ack already carries the name with "[ACK]".
QList<TPeerMessage> AnswerAddressBook(TPeerAddressBook &book, const QString &action,
                                      const TBTDOC20 &request, TBTDOC20 &ack);
// The requests AnswerAddressBook knows.
QStringList AddressBookRequestNames();

} // namespace TestPeer
