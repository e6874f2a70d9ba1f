#pragma once
// Unit VTCore_Common: the start-up globals, region tables and the path, text,
// time, file and system helpers every other unit leans on. None of the helpers
// raises: a failure gives the empty or default result.

#include "VTCore_CommonFiles.h"
#include "VTCore_CommonTime.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

inline constexpr const char *VTCore_CommonUnit = "VTCore_Common";

// ---- Start-up settings: assigned once by the main block, read afterwards.

extern QString SupportedServerVersion; // declared to the server at login
extern QString DefaultNetworkName;     // name of the server entry made for an empty list
extern QString DefaultServerHost;
extern qint32 DefaultServerPort;
extern qint32 DefaultLocalPort; // 0 = any
extern QString HomePageURL;
extern QString BBSURL;
extern QString BugReportURL;
extern QString RegisterURL;
extern QString ForgetPasswordURL;
extern QString ChangePasswordURL;

// Build switches, read by the windows only.
extern bool ShowHomePageMenu;
extern bool ShowBBSMenu;
extern bool ShowBugReportMenu;
extern bool ShowSoftUpdateMenu;
extern bool ShowAboutMenu;
extern bool ShowRegisterLinks;
extern bool ShowStartMenu;
extern bool OpenRegisterURLs; // register links open the web pages, not the dialogs
extern bool ChangePasswordOnWeb;
extern bool EnableAddressList;
extern bool EnableSMS;
extern bool EnableServerMessages;
extern bool GroupToDoItemsByCategory;

// ---- Region and choice tables of the search and profile windows.

inline constexpr int RegionCount = 34;
// Comma-separated provincial regions, in their fixed order.
extern const QStringView ProvinceList;
// CityLists[N - 1]: comma-separated cities and districts of region N of
// ProvinceList.
extern const std::array<QStringView, RegionCount> CityLists;
extern const QStringView SexChoices;

// ---- Login status names: codes 0..5.

QString LoginStatusToStr(quint8 status); // top bit ignored; unknown codes are "Offline"
quint8 StrToLoginStatus(const QString &text);

// ---- Paths and the command line. Folders end with "/".

// The executable's folder, less a last component named "Bin" (any case); the
// environment variable VT_APP_ROOT, when set, names the root instead.
QString GetAppRoot();
QString CollapseAppRoot(const QString &path); // root -> "%AppRoot%"
QString ExpandAppRoot(const QString &path);   // "%AppRoot%" (any case) -> root
QString GetMyDocumentsDir();
QString GetTempDir();
// The last component of a path, trailing separators ('/' or '\\') removed.
QString ExtractLastPathName(const QString &path);

// True when a parameter is "-name" or "/name" (ASCII case ignored); a next
// parameter not starting with '-' or '/' becomes the value, otherwise value is
// left as it was. The first form scans the program's own parameters.
bool GetCmdLineSwitch(const QString &switchName, QString &value);
bool GetCmdLineSwitch(const QStringList &params, const QString &switchName, QString &value);

// ---- Text.

// ANSI bytes; letters, digits and ! $ ' ( ) * - . @ _ stay, blank -> '+',
// anything else %XX.
QByteArray URLEncode(const QString &text);
// Inverse of URLEncode ("%%" also gives '%'); a malformed escape leaves the
// whole input unchanged.
QByteArray URLDecode(const QString &text);
// The first maxLength UTF-16 units, one fewer when the cut would split a
// surrogate pair.
QString LimitStrLength(const QString &text, int maxLength);
QString BoolToText(bool value);
bool TextToBool(const QString &text); // "True", case ignored
// 11 characters: "13", "14", "15", "17" or "18" and nine decimal digits.
bool IsMobileNumber(const QString &text);
// Clears width units of buffer and copies the text's first width units into
// it, never half a surrogate pair; no terminator when the text fills it.
void StrToFixedWideBuf(char16_t *buffer, int width, const QString &text);

// ---- System.

// Serial number of the first physical disk, empty when unknown.
QString GetIdeDiskSerialNumber();
