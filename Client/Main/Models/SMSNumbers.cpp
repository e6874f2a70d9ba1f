#include "SMSNumbers.h"

#include "CodePage.h"
#include "VTCore_Chat.h"
#include "VTCore_Common.h"

TTypedNumbers ParseTypedNumbers(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(u'，', u',').replace(u';', u',').replace(u'；', u',');
    text.removeIf([](QChar c) { return c.isSpace(); });
    TTypedNumbers parsed;
    if (text.isEmpty())
        return parsed;
    const QStringList pieces = text.split(u',');
    for (const QString &piece : pieces) {
        if (IsMobileNumber(piece))
            continue;
        parsed.Fault =
            piece.isEmpty() ? TTypedNumbersFault::ExtraSeparator : TTypedNumbersFault::BadNumber;
        parsed.BadPiece = piece;
        return parsed;
    }
    parsed.Numbers = pieces;
    return parsed;
}

QString TypedNumbersFaultText(const TTypedNumbers &parsed)
{
    switch (parsed.Fault) {
    case TTypedNumbersFault::None:
        break;
    case TTypedNumbersFault::ExtraSeparator:
        return QString::fromUtf16(ExtraSeparatorNotice);
    case TTypedNumbersFault::BadNumber:
        return QStringLiteral(u"您输入的手机号码 \"%1\" 有误！").arg(parsed.BadPiece);
    }
    return {};
}

QString OneLineSMS(const QString &text)
{
    QString line = text;
    line.remove(QStringLiteral("\r\n")).remove(u'\r').remove(u'\n');
    return line;
}

qsizetype SMSByteCount(const QString &text)
{
    return CodePage::ToAnsi(text).size();
}

QString SMSCounterText(qsizetype bytes)
{
    return QStringLiteral(u"已输入%1字符").arg(bytes);
}

bool SendOneSMS(TChatManager *chat, qint32 userId, const QString &mobile, const QString &text,
                TDateTime sendTime, QString *msgId)
{
    if (!chat)
        return false;
    const QString id = chat->GetNewMsgId();
    if (msgId)
        *msgId = id;
    return chat->SendSMS(userId, id, mobile, OneLineSMS(text), sendTime);
}
