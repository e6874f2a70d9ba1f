// Not built: the session links check must find each line marked "found", a
// lambda that reaches the session through a pointer, a reference or a part
// of another name, also one it captures by an initialiser. The unmarked lines
// are allowed: values read from the session and captured.
#include "ClientSession.h"

#include <functional>

struct TRenamedLinks {
    std::function<bool()> Logined;
    std::function<qint32()> OwnId;
    std::function<bool()> HasContacts;
    std::function<QString()> Root;
};

void FillRenamed(TRenamedLinks &links, TClientSession &session)
{
    TClientSession *s = &session;
    links.Logined = [s] { return s->Logined(); }; // found
    TClientSession &door = session;
    links.OwnId = [&door] { return door.CurrentUserId(); };          // found
    links.Logined = [given = &session] { return given->Logined(); }; // found
    TContactManager *contacts = session.Contacts();
    links.HasContacts = [contacts] { return contacts != nullptr; }; // found
    const QString root = session.UserRoot();
    links.Root = [root] { return root; };
    links.Root = [copy = session.UserRoot()] { return copy; };
}
