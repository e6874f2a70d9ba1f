#pragma once
// The one reader and writer of the XML option files (Config.xml, Network.xml,
// Multimedia.xml, LocalUsers.xml, and later the transfer, web-application and
// theme files). They are read as UTF-16 with a byte-order mark or as UTF-8,
// and always written whole as UTF-16LE with a byte-order mark under the
// declaration version "1.0", encoding "UTF-16".

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace OptionsXml
{

// A new, empty option document: the declaration and one root element.
QDomDocument NewDocument(const QString &rootName);

// The document as it goes to disk: UTF-16LE, byte-order mark first.
QByteArray ToFileBytes(const QDomDocument &doc);

// Parses an option file. False when the file does not exist; raises Exception
// when it cannot be read or is not well-formed XML.
bool LoadDocument(const QString &path, QDomDocument &doc);

// Writes the whole document to path, replacing the old file in one step and
// creating missing folders. With permissions given, the new file gets exactly
// those (for files holding secrets); otherwise the usual ones. Raises
// Exception on failure, leaving any old file untouched.
void SaveDocument(const QDomDocument &doc, const QString &path,
                  std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The first child element of parent named exactly name (null when none).
QDomElement ChildElement(const QDomElement &parent, const QString &name);
// The child elements of parent in document order.
QList<QDomElement> ChildElements(const QDomElement &parent);

// Appends <name>text</name> to parent and returns it.
QDomElement AddTextElement(QDomElement &parent, const QString &name, const QString &text);
// Appends an empty element (a group) to parent and returns it.
QDomElement AddElement(QDomElement &parent, const QString &name);

// Value texts.
// Strict decimal: an optional sign and digits only, within 32 bits; blanks
// anywhere make it fail (callers trim first where the format says so).
std::optional<int> ParseInt(QStringView text);
// "True"/"False" in any letter case, or a decimal number (non-zero is true).
std::optional<bool> ParseBool(QStringView text);
QString BoolText(bool value); // "True" / "False"
QString IntText(qint64 value);

// Paths are stored with the installation root as "%AppRoot%".
QString StorePath(const QString &path);
QString LoadPath(const QString &text); // trimmed, then expanded

// The key text of the passwords the option files keep (a start-up setting;
// only its first 16 characters key the cipher). Existing files depend on the
// default value.
extern QString SavedPasswordKeyText;

// A secret the program does not need to keep readable (the proxy password):
// written as "enc:" and its cipher text under SavedPasswordKeyText. Loading
// accepts that form and, from older files, the plain text; a cipher text that
// does not decrypt gives an empty value.
QString StoreSecret(const QString &plain);
QString LoadSecret(const QString &text);

} // namespace OptionsXml
