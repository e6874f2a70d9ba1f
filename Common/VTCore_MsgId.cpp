#include "VTCore_MsgId.h"

#include "MD5.h"

#include <QUuid>

QString NewMsgId()
{
    // The GUID's text is hashed as the Windows form prints it: braced and
    // upper case. QUuid prints lower case, so the case is raised first.
    const QString guidText = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    return MD5Hex(guidText).toLower();
}

bool IsMsgIdText(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}
