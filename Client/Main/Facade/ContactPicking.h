#pragma once
// What a window asks of the contact picker and what it answers: the people
// the user chose, in the order chosen.

#include <QList>
#include <QStringList>

struct TPickContactsOptions {
    // Left out of the picker's trees (the lookup still finds them).
    QList<qint32> ExcludeUserIds;
    QList<qint32> ExcludeAddrLstItemIds;
    // Offers the address list too and answers its entries.
    bool SMSMode = false;
};

// Index-aligned lists; the address-list ones only in SMS mode.
struct TPickedContacts {
    QList<qint32> UserIds;
    QStringList NickNames;
    QStringList ActualNames;
    QList<qint32> AddrLstItemIds;
    QStringList AddrLstItemNames;
};
