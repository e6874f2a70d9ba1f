#include "Emotions.h"

namespace vtassets
{

const QList<Emotion> &Emotions()
{
    using M = Motion;
    static const QList<Emotion> table = {
        {"smile", u"微笑", 0x1F642, M::Bounce},    {"grin", u"大笑", 0x1F600, M::Bounce},
        {"laugh", u"哈哈", 0x1F604, M::Shake},     {"tears", u"笑哭", 0x1F602, M::Shake},
        {"rofl", u"打滚", 0x1F923, M::Tilt},       {"wink", u"眨眼", 0x1F609, M::Tilt},
        {"blush", u"害羞", 0x1F60A, M::Pulse},     {"halo", u"天使", 0x1F607, M::Float},
        {"love", u"色", 0x1F60D, M::Pulse},        {"starry", u"崇拜", 0x1F929, M::Pulse},
        {"kiss", u"飞吻", 0x1F618, M::Tilt},       {"yum", u"馋", 0x1F60B, M::Bounce},
        {"tongue", u"调皮", 0x1F61B, M::Shake},    {"crazy", u"疯狂", 0x1F92A, M::Tilt},
        {"money", u"发财", 0x1F911, M::Bounce},    {"hug", u"拥抱", 0x1F917, M::Pulse},
        {"shush", u"嘘", 0x1F92B, M::Float},       {"think", u"思考", 0x1F914, M::Tilt},
        {"zip", u"闭嘴", 0x1F910, M::Shake},       {"neutral", u"无语", 0x1F610, M::Float},
        {"smirk", u"坏笑", 0x1F60F, M::Tilt},      {"unamused", u"不屑", 0x1F612, M::Float},
        {"rolleyes", u"白眼", 0x1F644, M::Tilt},   {"grimace", u"尴尬", 0x1F62C, M::Shake},
        {"relieved", u"欣慰", 0x1F60C, M::Float},  {"pensive", u"失落", 0x1F614, M::Float},
        {"sleepy", u"困", 0x1F62A, M::Float},      {"drool", u"流口水", 0x1F924, M::Bounce},
        {"sleep", u"睡觉", 0x1F634, M::Float},     {"mask", u"口罩", 0x1F637, M::Float},
        {"fever", u"发烧", 0x1F912, M::Shake},     {"hurt", u"受伤", 0x1F915, M::Tilt},
        {"sick", u"恶心", 0x1F922, M::Shake},      {"sneeze", u"喷嚏", 0x1F927, M::Shake},
        {"hot", u"热", 0x1F975, M::Pulse},         {"cold", u"冷", 0x1F976, M::Shake},
        {"dizzy", u"晕", 0x1F635, M::Tilt},        {"boom", u"爆炸", 0x1F92F, M::Pulse},
        {"cowboy", u"牛仔", 0x1F920, M::Bounce},   {"party", u"庆祝", 0x1F973, M::Bounce},
        {"cool", u"酷", 0x1F60E, M::Tilt},         {"nerd", u"学霸", 0x1F913, M::Bounce},
        {"confused", u"困惑", 0x1F615, M::Tilt},   {"worried", u"担心", 0x1F61F, M::Float},
        {"frown", u"难过", 0x1F641, M::Float},     {"wow", u"惊讶", 0x1F62E, M::Pulse},
        {"shocked", u"震惊", 0x1F632, M::Shake},   {"flushed", u"脸红", 0x1F633, M::Pulse},
        {"plead", u"可怜", 0x1F97A, M::Float},     {"fear", u"害怕", 0x1F628, M::Shake},
        {"sweat", u"汗", 0x1F613, M::Float},       {"cry", u"哭", 0x1F622, M::Float},
        {"sob", u"大哭", 0x1F62D, M::Shake},       {"scream", u"惊恐", 0x1F631, M::Shake},
        {"tired", u"累", 0x1F62B, M::Float},       {"yawn", u"哈欠", 0x1F971, M::Float},
        {"huff", u"哼", 0x1F624, M::Shake},        {"angry", u"生气", 0x1F620, M::Shake},
        {"rage", u"愤怒", 0x1F621, M::Shake},      {"curse", u"骂人", 0x1F92C, M::Shake},
        {"devil", u"恶魔", 0x1F608, M::Bounce},    {"skull", u"骷髅", 0x1F480, M::Tilt},
        {"poop", u"便便", 0x1F4A9, M::Bounce},     {"ghost", u"幽灵", 0x1F47B, M::Float},
        {"alien", u"外星人", 0x1F47D, M::Float},   {"robot", u"机器人", 0x1F916, M::Tilt},
        {"cat", u"猫咪", 0x1F63A, M::Bounce},      {"heart", u"爱心", 0x2764, M::Pulse},
        {"broken", u"心碎", 0x1F494, M::Shake},    {"thumbsup", u"赞", 0x1F44D, M::Bounce},
        {"thumbsdown", u"踩", 0x1F44E, M::Bounce}, {"ok", u"好的", 0x1F44C, M::Tilt},
        {"clap", u"鼓掌", 0x1F44F, M::Shake},      {"wave", u"再见", 0x1F44B, M::Tilt},
        {"pray", u"拜托", 0x1F64F, M::Pulse},      {"muscle", u"加油", 0x1F4AA, M::Bounce},
        {"rose", u"玫瑰", 0x1F339, M::Tilt},       {"coffee", u"咖啡", 0x2615, M::Float},
        {"cake", u"蛋糕", 0x1F382, M::Bounce},
    };
    return table;
}

QString EmotionCode(const Emotion &e)
{
    return QStringLiteral("[EM]") + QLatin1String(e.bareCode) + QStringLiteral("[/EM]");
}

QString ToCommaText(const QStringList &items)
{
    QStringList out;
    for (const QString &item : items) {
        bool quote = item.isEmpty();
        for (const QChar c : item)
            if (c <= u' ' || c == u',' || c == u'"')
                quote = true;
        if (quote) {
            QString q = item;
            q.replace(u'"', QStringLiteral("\"\""));
            out.append(u'"' + q + u'"');
        } else {
            out.append(item);
        }
    }
    return out.join(u',');
}

QStringList FromCommaText(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text[i] <= u' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] > u' ' && text[i] != u',')
                item += text[i++];
        }
        items.append(item);
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
            if (i >= n)
                items.append(QString());
        }
    }
    return items;
}

} // namespace vtassets
