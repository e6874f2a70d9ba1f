#include "AddrLstLinks.h"

#include "ClientSession.h"

TAddressListManager *AddressBookOf(TClientSession &session, const TAddrLstLinks &links)
{
    return links.AddressList ? links.AddressList() : session.AddressList();
}
