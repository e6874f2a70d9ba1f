#pragma once
// Text as people write it at work, for the messages the benchmarks send.

#include <QString>

// length characters of a working conversation's words, English and
// Chinese, with a line break now and then.
inline QString ConversationWords(qsizetype length)
{
    const QString words[] = {QStringLiteral("the"),    QStringLiteral("report"),
                             QStringLiteral("is"),     QStringLiteral("ready"),
                             QStringLiteral("会议"),   QStringLiteral("明天"),
                             QStringLiteral("上午"),   QStringLiteral("十点"),
                             QStringLiteral("please"), QStringLiteral("check")};
    QString text;
    text.reserve(length + 16);
    for (int n = 0; text.size() < length; ++n)
        text += words[n % 10] + (n % 97 == 96 ? QStringLiteral("\r\n") : QStringLiteral(" "));
    text.truncate(length);
    return text;
}
