#include "StartupSettings.h"

#include "DebugOutput.h"
#include "VTCore_Common.h"
#include "VTUI_Resource.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>
#include <type_traits>
#include <variant>

namespace
{

using TField =
    std::variant<QString TStartupSettings::*, qint32 TStartupSettings::*, bool TStartupSettings::*>;

struct TFieldEntry {
    const char *Name;
    TField Field;
};

// Every field but the font names, which are three texts in one.
const TFieldEntry Fields[] = {
    {"SupportedServerVersion", &TStartupSettings::SupportedServerVersion},
    {"DefaultNetworkName", &TStartupSettings::DefaultNetworkName},
    {"DefaultServerHost", &TStartupSettings::DefaultServerHost},
    {"DefaultServerPort", &TStartupSettings::DefaultServerPort},
    {"DefaultLocalPort", &TStartupSettings::DefaultLocalPort},
    {"HomePageURL", &TStartupSettings::HomePageURL},
    {"BBSURL", &TStartupSettings::BBSURL},
    {"BugReportURL", &TStartupSettings::BugReportURL},
    {"RegisterURL", &TStartupSettings::RegisterURL},
    {"ForgetPasswordURL", &TStartupSettings::ForgetPasswordURL},
    {"ChangePasswordURL", &TStartupSettings::ChangePasswordURL},
    {"ResourceFileKey", &TStartupSettings::ResourceFileKey},
    {"UpdaterFileName", &TStartupSettings::UpdaterFileName},
    {"ToDoItemsURL", &TStartupSettings::ToDoItemsURL},
    {"DoneItemsURL", &TStartupSettings::DoneItemsURL},
    {"WebAppHandOffName", &TStartupSettings::WebAppHandOffName},
    {"ShowHomePageMenu", &TStartupSettings::ShowHomePageMenu},
    {"ShowBBSMenu", &TStartupSettings::ShowBBSMenu},
    {"ShowBugReportMenu", &TStartupSettings::ShowBugReportMenu},
    {"ShowSoftUpdateMenu", &TStartupSettings::ShowSoftUpdateMenu},
    {"ShowAboutMenu", &TStartupSettings::ShowAboutMenu},
    {"ShowRegisterLinks", &TStartupSettings::ShowRegisterLinks},
    {"ShowStartMenu", &TStartupSettings::ShowStartMenu},
    {"OpenRegisterURLs", &TStartupSettings::OpenRegisterURLs},
    {"ChangePasswordOnWeb", &TStartupSettings::ChangePasswordOnWeb},
    {"EnableAddressList", &TStartupSettings::EnableAddressList},
    {"EnableSMS", &TStartupSettings::EnableSMS},
    {"EnableServerMessages", &TStartupSettings::EnableServerMessages},
    {"GroupToDoItemsByCategory", &TStartupSettings::GroupToDoItemsByCategory},
};

const QString FontNamesKey = QStringLiteral("PreferredFontNames");
const QString IniSection = QStringLiteral("Startup");
const QString EnvPrefix = QStringLiteral("VT_");

void Reject(const QString &source, const QString &name, const QString &value)
{
    DebugOutput::WriteLine(
        QStringLiteral("StartupSettings: %1: %2 ignored, not a fitting value: %3")
            .arg(source, name, value));
}

bool ParseBool(const QString &text, bool &value)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"1" || t == u"yes") {
        value = true;
        return true;
    }
    if (t == u"false" || t == u"0" || t == u"no") {
        value = false;
        return true;
    }
    return false;
}

bool KnownName(const QString &name)
{
    if (name == FontNamesKey)
        return true;
    for (const TFieldEntry &entry : Fields)
        if (name == QLatin1String(entry.Name))
            return true;
    return false;
}

} // namespace

TStartupSettings TStartupSettings::Defaults()
{
    TStartupSettings s;
    s.SupportedServerVersion = QStringLiteral("Quorvel Server 5.0.0.0");
    s.DefaultNetworkName = QStringLiteral(u"默认");
    s.DefaultServerHost = QStringLiteral(VT_DEFAULT_SERVER_HOST);
    s.DefaultServerPort = VT_DEFAULT_SERVER_PORT;
    s.DefaultLocalPort = 0;
    // A face with both CJK and Latin glyphs first (the one Debian installs
    // here), so a line such as "陈芳(user10026)" is set in one face.
    s.PreferredFontNames = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral(u"微软雅黑"),
                            QStringLiteral(u"宋体")};
    s.HomePageURL = QStringLiteral(VT_HOME_PAGE_URL);
    s.BBSURL = s.HomePageURL;
    s.BugReportURL = s.HomePageURL;
    s.RegisterURL = QStringLiteral(VT_REGISTER_URL);
    s.ForgetPasswordURL = QStringLiteral(VT_FORGET_PASSWORD_URL);
    s.ChangePasswordURL = s.HomePageURL;
    s.ResourceFileKey = QStringLiteral(VT_RESOURCE_FILE_KEY);
    s.UpdaterFileName = QStringLiteral("Update");
    return s;
}

TStartupSettings TStartupSettings::Load(const QString &iniFile)
{
    TStartupSettings s = Defaults();
    s.Override(ReadIni(iniFile), iniFile);
    s.Override(ReadEnvironment(QProcessEnvironment::systemEnvironment().toStringList()),
               QStringLiteral("environment"));
    return s;
}

void TStartupSettings::Override(const QHash<QString, QString> &values, const QString &source)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &name = it.key();
        const QString &value = it.value();
        if (name == FontNamesKey) {
            const QStringList names = value.split(u',');
            if (names.size() > 3) {
                Reject(source, name, value);
                continue;
            }
            for (int i = 0; i < 3; ++i)
                PreferredFontNames[i] = i < names.size() ? names[i].trimmed() : QString();
            continue;
        }
        for (const TFieldEntry &entry : Fields) {
            if (name != QLatin1String(entry.Name))
                continue;
            std::visit(
                [&](auto member) {
                    using TValue = std::remove_reference_t<decltype(this->*member)>;
                    if constexpr (std::is_same_v<TValue, QString>) {
                        this->*member = value;
                    } else if constexpr (std::is_same_v<TValue, qint32>) {
                        bool ok = false;
                        const int number = value.trimmed().toInt(&ok);
                        if (ok)
                            this->*member = number;
                        else
                            Reject(source, name, value);
                    } else {
                        bool flag = false;
                        if (ParseBool(value, flag))
                            this->*member = flag;
                        else
                            Reject(source, name, value);
                    }
                },
                entry.Field);
        }
    }
    // A path would let the file start any program: only a name beside the
    // executable is taken.
    if (UpdaterFileName.contains(u'/') || UpdaterFileName == u".." || UpdaterFileName == u".") {
        Reject(source, QStringLiteral("UpdaterFileName"), UpdaterFileName);
        UpdaterFileName = Defaults().UpdaterFileName;
    }
}

QHash<QString, QString> TStartupSettings::ReadIni(const QString &fileName)
{
    QHash<QString, QString> values;
    if (!QFileInfo(fileName).isFile())
        return values;
    QSettings ini(fileName, QSettings::IniFormat);
    ini.beginGroup(IniSection);
    for (const QString &key : ini.childKeys()) {
        const QVariant value = ini.value(key);
        // A comma-separated value arrives as a list.
        values.insert(key, value.typeId() == QMetaType::QStringList
                               ? value.toStringList().join(u',')
                               : value.toString());
    }
    return values;
}

QHash<QString, QString> TStartupSettings::ReadEnvironment(const QStringList &env)
{
    QHash<QString, QString> values;
    for (const QString &line : env) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= EnvPrefix.size() || !line.startsWith(EnvPrefix))
            continue;
        const QString name = line.mid(EnvPrefix.size(), equals - EnvPrefix.size());
        if (KnownName(name))
            values.insert(name, line.mid(equals + 1));
    }
    return values;
}

void TStartupSettings::Assign() const
{
    ::SupportedServerVersion = SupportedServerVersion;
    ::DefaultNetworkName = DefaultNetworkName;
    ::DefaultServerHost = DefaultServerHost;
    ::DefaultServerPort = DefaultServerPort;
    ::DefaultLocalPort = DefaultLocalPort;
    ::PreferredFontNames = PreferredFontNames;
    ::HomePageURL = HomePageURL;
    ::BBSURL = BBSURL;
    ::BugReportURL = BugReportURL;
    ::RegisterURL = RegisterURL;
    ::ForgetPasswordURL = ForgetPasswordURL;
    ::ChangePasswordURL = ChangePasswordURL;
    ::ResourceFileKey = ResourceFileKey;

    ::ShowHomePageMenu = ShowHomePageMenu;
    ::ShowBBSMenu = ShowBBSMenu;
    ::ShowBugReportMenu = ShowBugReportMenu;
    ::ShowSoftUpdateMenu = ShowSoftUpdateMenu;
    ::ShowAboutMenu = ShowAboutMenu;
    ::ShowRegisterLinks = ShowRegisterLinks;
    ::ShowStartMenu = ShowStartMenu;
    ::OpenRegisterURLs = OpenRegisterURLs;
    ::ChangePasswordOnWeb = ChangePasswordOnWeb;
    ::EnableAddressList = EnableAddressList;
    ::EnableSMS = EnableSMS;
    ::EnableServerMessages = EnableServerMessages;
    ::GroupToDoItemsByCategory = GroupToDoItemsByCategory;
}
