// Not built: the session links check must find each line marked "found", a
// pointer to a part kept beside the session (in a seams struct, or by the
// window itself, also a shared one) and read before it, whatever the form of
// the test. The unmarked lines are allowed: a pointer to the session itself
// tested, a part the window keeps and reads without the session.
#include "ClientSession.h"

#include <QPointer>
#include <memory>

int CountOf(TAddressListManager &list);

struct TSeamParts {
    TSystemConfig *Config = nullptr;
    std::shared_ptr<TContactManager> Contacts;
    QPointer<TClientSession> Owner;
};

class TSeamWindow
{
public:
    TSeamWindow(TClientSession &session, TSeamParts seams, TAddressListManager *list,
                TContactManager *contacts)
        : FSession(session), FSeams(seams), FList(list), FContacts(contacts)
    {
    }

    TSystemConfig *Config() const
    {
        return FSeams.Config ? FSeams.Config : FSession.SystemConfig(); // found
    }
    TAddressListManager *List() const
    {
        if (FList) // found
            return FList;
        return FSession.AddressList();
    }
    void FillConfig()
    {
        if (FSeams.Config == nullptr) // found
            FSeams.Config = FSession.SystemConfig();
    }
    TContactManager *Contacts() const { return FContacts ? FContacts : nullptr; }
    int Count() const
    {
        if (FList)
            return CountOf(*FList);
        return 0;
    }
    QString Root() const
    {
        if (FSeams.Owner)
            return FSeams.Owner->UserRoot();
        return QString();
    }
    TContactManager *SharedContacts() const
    {
        if (!FSeams.Contacts) // found
            return FSession.Contacts();
        return FSeams.Contacts.get();
    }

private:
    TClientSession &FSession;
    TSeamParts FSeams;
    TAddressListManager *FList;
    TContactManager *FContacts;
};
