#pragma once
// Small reads of the session that many windows share: the own user, the
// server's time and the address book's entries.

#include "DateTime.h"

#include <QString>
#include <memory>

class TAddrLstNode_Item;
class TClientSession;

// The server's present time; the local clock before the server told it.
TDateTime SessionServerTime(const TClientSession &session);
// The own user's shown name, without the account suffix; empty before a
// login.
QString OwnShowName(const TClientSession &session);
// An address-book entry by id, and by number (trimmed); null when none.
std::shared_ptr<TAddrLstNode_Item> FindAddrLstEntry(const TClientSession &session, qint32 itemId);
std::shared_ptr<TAddrLstNode_Item> FindAddrLstEntryByMobile(const TClientSession &session,
                                                            const QString &mobile);
