#pragma once
// The start-up settings and build switches the main block assigns before
// anything else runs; the engine and the toolkit read them afterwards. The
// values come from the build (CMake cache variables), then from
// "<AppRoot>/Config/Startup.ini" (section [Startup], keys named as the
// fields), then from environment variables "VT_" followed by a field's name:
// each later source overrides the earlier one, field by field.

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

struct TStartupSettings {
    QString SupportedServerVersion;
    QString DefaultNetworkName;
    QString DefaultServerHost;
    qint32 DefaultServerPort = 5801;
    qint32 DefaultLocalPort = 0;
    std::array<QString, 3> PreferredFontNames;
    QString HomePageURL;
    QString BBSURL;
    QString BugReportURL;
    QString RegisterURL;
    QString ForgetPasswordURL;
    QString ChangePasswordURL;
    QString ResourceFileKey;
    // The updater beside the executable (a plain file name).
    QString UpdaterFileName;
    // The office system's pages of pending and of finished to-do items (the
    // system-messages window's two buttons); empty: the buttons tell the
    // address is invalid.
    QString ToDoItemsURL;
    QString DoneItemsURL;
    // The organisation's web application that gets "?loginid=<login name>"
    // instead of the sign-on; empty (the default): none does.
    QString WebAppHandOffName;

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

    // The build's values.
    static TStartupSettings Defaults();
    // Defaults, the installation's file, then the process environment.
    static TStartupSettings Load(const QString &iniFile);

    // Overrides the fields named in values (field name -> text); a value that
    // does not fit its field (a port that is no number) is reported and
    // left out. Unknown names are ignored.
    void Override(const QHash<QString, QString> &values, const QString &source);
    // The [Startup] section of an INI file; empty when there is none.
    static QHash<QString, QString> ReadIni(const QString &fileName);
    // Every "VT_<field>" variable of env ("NAME=value" lines).
    static QHash<QString, QString> ReadEnvironment(const QStringList &env);

    // Writes the values to the globals of the engine and the toolkit, in the
    // order of the table of settings and then of the switches.
    void Assign() const;
};

inline constexpr const char *StartupIniFile = "Config/Startup.ini";
