#pragma once
// What the message manager reads of the SMS numbers: the other mobile
// numbers (those on no address-list card) and which card a number is on.
// Each read holds the manager's lock for its own run only; what comes back
// is plain values.

#include <QString>
#include <optional>
#include <vector>

class TAddressListManager;
class TSMSExMobileManager;

struct TExMobileCopy {
    qint64 SId = 0;
    QString Mobile;
};

// The numbers in the manager's order, skipping those a card of list holds
// (list null: none skipped).
std::vector<TExMobileCopy> ReadExMobiles(TSMSExMobileManager &mobiles, TAddressListManager *list);
// The number of sid now; none when it is gone.
std::optional<QString> ReadExMobile(TSMSExMobileManager &mobiles, qint64 sid);
// The sid of mobile (case ignored); none when it is not listed.
std::optional<qint64> ReadExMobileSid(TSMSExMobileManager &mobiles, const QString &mobile);
// The item id of the card that holds mobile; 0 for none.
qint32 FindAddrLstItemId(TAddressListManager &list, const QString &mobile);
