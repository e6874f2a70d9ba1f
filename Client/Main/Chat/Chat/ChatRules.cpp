#include "ChatRules.h"

#include "OnlineRule.h"

bool IsChatPeerOnline(quint8 loginStatus, quint8 mobileStatus, quint8 thirdStatus)
{
    return DesktopOnline(loginStatus) || mobileStatus == 1 || thirdStatus == 1;
}

bool ShowsMobileMark(quint8 loginStatus, quint8 mobileStatus)
{
    return !DesktopOnline(loginStatus) && mobileStatus == 1;
}

QStringList SplitBannedWords(const QString &text)
{
    QStringList words;
    for (const QString &word : text.split(u';'))
        if (const QString trimmed = word.trimmed(); !trimmed.isEmpty())
            words.append(trimmed);
    return words;
}

QString FindBannedWord(const QString &content, const QStringList &words)
{
    if (words.isEmpty())
        return {};
    QString test = content;
    test.remove(QStringLiteral("\r\n"));
    test.remove(u' ');
    for (const QString &word : words)
        if (!word.isEmpty() && test.contains(word, Qt::CaseSensitive))
            return word;
    return {};
}

QString BannedWordNotice(const QString &word)
{
    return QStringLiteral(u"聊天内容含有敏感词汇 \"") + word + QStringLiteral(u"\" ，请注意用语！");
}
