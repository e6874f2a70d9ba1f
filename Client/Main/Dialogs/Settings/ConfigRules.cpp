#include "ConfigRules.h"

#include <array>

namespace
{

struct TPageEntry {
    const char *Name;
    const char16_t *Caption;
    const char *Icon;
};

constexpr std::array<TPageEntry, ConfigPageCount> Pages{{
    {"tbGeneral", u"常规选项", "general"},
    {"tbHotKey", u"热键设置", "hotkey"},
    {"tbSound", u"声音提示", "sound"},
    {"tbLoginStatus", u"在线状态", "loginstatus"},
    {"tbChatForm", u"聊天窗口", "chatform"},
    {"tbMsgRelay", u"消息回复", "msgrelay"},
    {"tbFileTrans", u"文件传输", "filetrans"},
    {"tbMultimidea", u"语音视频", "multimidea"},
    {"tbNetwork", u"网络连接", "network"},
    {"tbSoftUpdate", u"软件更新", "update"},
}};

struct TKeyEntry {
    const char *Key;
    TConfigPage Page;
};

constexpr TKeyEntry Keys[] = {
    {"general", TConfigPage::General},       {"hotkey", TConfigPage::HotKey},
    {"sound", TConfigPage::Sound},           {"loginstatus", TConfigPage::LoginStatus},
    {"chatform", TConfigPage::ChatForm},     {"msgrelay", TConfigPage::MsgRelay},
    {"QuickReply", TConfigPage::MsgRelay},   {"filetrans", TConfigPage::FileTrans},
    {"multimidea", TConfigPage::Multimidea}, {"Video", TConfigPage::Multimidea},
    {"Voice", TConfigPage::Multimidea},      {"network", TConfigPage::Network},
};

constexpr quint8 StatusLeave = 2;
constexpr quint8 StatusBusy = 3;

} // namespace

TConfigPage ConfigPageOfKey(const QString &key)
{
    for (const TKeyEntry &entry : Keys)
        if (key.compare(QLatin1String(entry.Key), Qt::CaseInsensitive) == 0)
            return entry.Page;
    return TConfigPage::General;
}

const char *ConfigPageName(TConfigPage page)
{
    return Pages[size_t(page)].Name;
}

QString ConfigPageCaption(TConfigPage page)
{
    return QString::fromUtf16(Pages[size_t(page)].Caption);
}

QString ConfigPageIcon(TConfigPage page)
{
    return QStringLiteral("SmallIcons\\Config\\%1.png")
        .arg(QLatin1String(Pages[size_t(page)].Icon));
}

int NoneMouseStatusItem(int status)
{
    return status == StatusBusy ? 1 : 0;
}

quint8 NoneMouseStatusOfItem(int item, quint8 old)
{
    switch (item) {
    case 0:
        return StatusLeave;
    case 1:
        return StatusBusy;
    default:
        return old;
    }
}

int IdleMinutesOfText(const QString &text, int old)
{
    bool ok = false;
    const int minutes = text.toInt(&ok);
    return ok ? minutes : old;
}

bool IdleMinutesCharAllowed(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= u'0' && code <= u'9') || code == 8 || code == 13 || code == 3 || code == 22 ||
           code == 24;
}

QString QuickReplyToAdd(const QString &typed)
{
    return typed.trimmed();
}
