#include "VTCore_Session.h"

#include "BTDOC20.h"

bool ISession::Request(QStringView name, const std::function<void(TBTNode20 &)> &fill)
{
    if (!Logined())
        return false;
    TBTDOC20 doc;
    doc.SetName(name.toString());
    if (fill)
        fill(*doc.TopNode());
    SendRequest(doc);
    return true;
}
