#include "VTCore_Common.h"

#include "AppPaths.h"
#include "CodePage.h"
#include "DiskSerial.h"
#include "VTBugReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

// Deployment values: each installation sets its own server and pages.
QString SupportedServerVersion = QStringLiteral("Quorvel Server 5.0.0.0");
QString DefaultNetworkName = QStringLiteral(u"默认");
QString DefaultServerHost = QStringLiteral("127.0.0.1");
qint32 DefaultServerPort = 5801;
qint32 DefaultLocalPort = 0;
QString HomePageURL = QStringLiteral("http://localhost/");
QString BBSURL = QStringLiteral("http://localhost/bbs/");
QString BugReportURL = QStringLiteral("http://localhost/feedback/");
QString RegisterURL = QStringLiteral("http://localhost/register/");
QString ForgetPasswordURL = QStringLiteral("http://localhost/forgetpassword/");
QString ChangePasswordURL = QStringLiteral("http://localhost/changepassword/");

bool ShowHomePageMenu = false;
bool ShowBBSMenu = false;
bool ShowBugReportMenu = false;
bool ShowSoftUpdateMenu = false;
bool ShowAboutMenu = true;
bool ShowRegisterLinks = false;
bool ShowStartMenu = false;
bool OpenRegisterURLs = false;
bool ChangePasswordOnWeb = true;
bool EnableAddressList = false;
bool EnableSMS = false;
bool EnableServerMessages = false;
bool GroupToDoItemsByCategory = false;

namespace
{

constexpr const char *LoginStatusNames[] = {"Offline", "Online", "Leave", "Busy", "Quiet", "Hide"};

const QString AppRootMacro = QStringLiteral("%AppRoot%");

TErrorSite Site(const char *function)
{
    return {CorePackage, VTCore_CommonUnit, function};
}

QString WithTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

bool SameTextAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

bool IsSwitchText(const QString &param)
{
    return param.startsWith(u'-') || param.startsWith(u'/');
}

// Units of text that fit in limit without splitting a surrogate pair.
qsizetype CutLength(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return 0;
    if (limit >= text.size())
        return text.size();
    if (text.at(limit - 1).isHighSurrogate() && text.at(limit).isLowSurrogate())
        return limit - 1;
    return limit;
}

bool IsUrlSafe(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '@':
    case '_':
        return true;
    default:
        return false;
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QString LoginStatusToStr(quint8 status)
{
    return Guarded(Site("LoginStatusToStr"), [&] {
        const size_t code = status & 0x7F;
        return QString::fromLatin1(LoginStatusNames[code < std::size(LoginStatusNames) ? code : 0]);
    });
}

quint8 StrToLoginStatus(const QString &text)
{
    return Guarded(Site("StrToLoginStatus"), [&]() -> quint8 {
        for (quint8 code = 0; code < std::size(LoginStatusNames); ++code)
            if (text.compare(QLatin1String(LoginStatusNames[code]), Qt::CaseInsensitive) == 0)
                return code;
        return 0;
    });
}

QString GetAppRoot()
{
    return Guarded(Site("GetAppRoot"), []() -> QString {
        const QString overridden = AppPaths::AppRootOverride();
        if (!overridden.isEmpty())
            return WithTrailingSlash(QDir(overridden).absolutePath());
        const QString exe = AppPaths::ExecutablePath();
        const qsizetype slash = exe.lastIndexOf(u'/');
        if (slash < 0)
            return QString();
        QString folder = exe.left(slash + 1);
        // Only a whole last component named Bin is the binaries folder: a
        // folder that merely ends in "bin" (Cabin) belongs to the root.
        const qsizetype parent = folder.lastIndexOf(u'/', -2);
        if (parent >= 0 &&
            QStringView(folder).sliced(parent + 1).compare(u"bin/", Qt::CaseInsensitive) == 0)
            folder.truncate(parent + 1);
        return folder;
    });
}

QString CollapseAppRoot(const QString &path)
{
    return Guarded(Site("CollapseAppRoot"), [&]() -> QString {
        const QString root = GetAppRoot();
        if (root.isEmpty())
            return path;
        return QString(path).replace(root, AppRootMacro, Qt::CaseInsensitive);
    });
}

QString ExpandAppRoot(const QString &path)
{
    return Guarded(Site("ExpandAppRoot"), [&]() -> QString {
        return QString(path).replace(AppRootMacro, GetAppRoot(), Qt::CaseInsensitive);
    });
}

QString GetMyDocumentsDir()
{
    return Guarded(Site("GetMyDocumentsDir"), []() -> QString {
        return WithTrailingSlash(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    });
}

QString GetTempDir()
{
    return Guarded(Site("GetTempDir"),
                   []() -> QString { return WithTrailingSlash(QDir::tempPath()); });
}

QString ExtractLastPathName(const QString &path)
{
    return Guarded(Site("ExtractLastPathName"), [&]() -> QString {
        qsizetype end = path.size();
        while (end > 0 && IsSeparator(path.at(end - 1)))
            --end;
        qsizetype start = end;
        while (start > 0 && !IsSeparator(path.at(start - 1)))
            --start;
        return path.mid(start, end - start);
    });
}

bool GetCmdLineSwitch(const QStringList &params, const QString &switchName, QString &value)
{
    return Guarded(Site("GetCmdLineSwitch"), [&] {
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QString &param = params.at(i);
            if (!IsSwitchText(param) || !SameTextAscii(QStringView(param).sliced(1), switchName))
                continue;
            if (i + 1 < params.size() && !IsSwitchText(params.at(i + 1)))
                value = params.at(i + 1);
            return true;
        }
        return false;
    });
}

bool GetCmdLineSwitch(const QString &switchName, QString &value)
{
    QStringList params;
    if (QCoreApplication::instance())
        params = QCoreApplication::arguments().mid(1);
    return GetCmdLineSwitch(params, switchName, value);
}

QByteArray URLEncode(const QString &text)
{
    return Guarded(Site("URLEncode"), [&] {
        static const char hex[] = "0123456789ABCDEF";
        const QByteArray ansi = CodePage::ToAnsi(text);
        QByteArray out;
        out.reserve(ansi.size() * 3);
        for (const char ch : ansi) {
            const auto c = static_cast<unsigned char>(ch);
            if (IsUrlSafe(c)) {
                out.append(ch);
            } else if (c == ' ') {
                out.append('+');
            } else {
                out.append('%');
                out.append(hex[c >> 4]);
                out.append(hex[c & 0x0F]);
            }
        }
        return out;
    });
}

QByteArray URLDecode(const QString &text)
{
    return Guarded(Site("URLDecode"), [&] {
        const QByteArray ansi = CodePage::ToAnsi(text);
        QByteArray out;
        out.reserve(ansi.size());
        for (qsizetype i = 0; i < ansi.size(); ++i) {
            const char c = ansi.at(i);
            if (c == '+') {
                out.append(' ');
                continue;
            }
            if (c != '%') {
                out.append(c);
                continue;
            }
            if (i + 1 < ansi.size() && ansi.at(i + 1) == '%') {
                out.append('%');
                ++i;
                continue;
            }
            if (i + 2 >= ansi.size())
                return ansi;
            const int high = HexValue(ansi.at(i + 1));
            const int low = HexValue(ansi.at(i + 2));
            if (high < 0 || low < 0)
                return ansi;
            out.append(static_cast<char>(high << 4 | low));
            i += 2;
        }
        return out;
    });
}

QString LimitStrLength(const QString &text, int maxLength)
{
    return Guarded(Site("LimitStrLength"),
                   [&]() -> QString { return text.left(CutLength(text, maxLength)); });
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool TextToBool(const QString &text)
{
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool IsMobileNumber(const QString &text)
{
    return Guarded(Site("IsMobileNumber"), [&] {
        if (text.size() != 11)
            return false;
        static const char16_t *const prefixes[] = {u"13", u"14", u"15", u"17", u"18"};
        const QStringView head = QStringView(text).first(2);
        if (std::none_of(std::begin(prefixes), std::end(prefixes),
                         [&](const char16_t *p) { return head == QStringView(p); }))
            return false;
        for (qsizetype i = 2; i < text.size(); ++i)
            if (text.at(i) < u'0' || text.at(i) > u'9')
                return false;
        return true;
    });
}

void StrToFixedWideBuf(char16_t *buffer, int width, const QString &text)
{
    Guarded(Site("StrToFixedWideBuf"), [&] {
        if (!buffer || width <= 0)
            return;
        std::fill_n(buffer, width, u'\0');
        const qsizetype count = CutLength(text, width);
        std::copy_n(reinterpret_cast<const char16_t *>(text.constData()), count, buffer);
    });
}

QString GetIdeDiskSerialNumber()
{
    return Guarded(Site("GetIdeDiskSerialNumber"), []() -> QString {
        return CodePage::FromAnsi(DiskSerial::FirstDiskSerial()).left(20).trimmed();
    });
}
