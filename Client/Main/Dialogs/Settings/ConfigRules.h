#pragma once
// The settings dialog's rules apart from its controls: the ten pages and the
// keys that name them, and the mappings between the stored options and what
// the controls show where the two differ.

#include <QString>
#include <QtGlobal>

enum class TConfigPage {
    General,
    HotKey,
    Sound,
    LoginStatus,
    ChatForm,
    MsgRelay,
    FileTrans,
    Multimidea,
    Network,
    SoftUpdate
};
inline constexpr int ConfigPageCount = 10;

// The page a key names, compared without regard to case; any other key
// (an empty one too) names the general page.
TConfigPage ConfigPageOfKey(const QString &key);
// The page's object name ("tbGeneral"), caption ("常规选项") and icon in
// the resource package.
const char *ConfigPageName(TConfigPage page);
QString ConfigPageCaption(TConfigPage page);
QString ConfigPageIcon(TConfigPage page);

// The idle status list shows "离开" (Leave, 2) and "忙碌" (Busy, 3); any
// other stored value shows the first item.
int NoneMouseStatusItem(int status);
// The stored status of an item; no item (or an unknown one) keeps old.
quint8 NoneMouseStatusOfItem(int item, quint8 old);
// The idle minutes typed, or old when the text is empty or no integer.
int IdleMinutesOfText(const QString &text, int old);
// Whether a typed character may enter the idle minutes: digits and the
// editing controls (Backspace, Enter, Ctrl+C, Ctrl+V, Ctrl+X).
bool IdleMinutesCharAllowed(QChar c);
// The reply to add from the input box's text; empty: nothing is added.
QString QuickReplyToAdd(const QString &typed);
