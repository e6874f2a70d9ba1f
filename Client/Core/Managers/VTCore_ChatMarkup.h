#pragma once
// The markup by which a message's content refers to its pictures and files
// (super objects): "[Msg_Image]name-MD5.ext[/Msg_Image]" and its three
// siblings. The text between the tags is the object's file name in the
// user's "ChatFiles/" folder; the whole element is the object code that the
// block transfers carry.
//
// Object names arrive in other users' messages, so a name becomes a local
// path only when it is a plain file name (ObjectFilePath); anything else is
// refused and reported.

#include <QString>
#include <QStringView>
#include <array>

namespace ChatMarkup
{

struct TObjectTags {
    QStringView Open;
    QStringView Close;
};

// In the order in which they are looked for: picture, document file,
// file-transfer record, shared file.
inline constexpr std::array<TObjectTags, 4> ObjectTags{{
    {u"[Msg_Image]", u"[/Msg_Image]"},
    {u"[Msg_File]", u"[/Msg_File]"},
    {u"[Msg_FileTrans]", u"[/Msg_FileTrans]"},
    {u"[Msg_ShareFile]", u"[/Msg_ShareFile]"},
}};

// The longest object name accepted from a message.
inline constexpr int MaxObjectNameLength = 200;

// Extension with its dot, case ignored: ".bmp", ".jpg", ".jpeg", ".png", ".gif".
bool IsImageFileExt(const QString &ext);
// ".txt", ".rtf", ".pdf", ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx".
bool IsDocumentFileExt(const QString &ext);

// The object code of an existing picture or document file with the given
// MD5 text: the name without extension, "-", the MD5 text and the extension
// as written, between the tags of its kind. Empty for a missing file, any
// other extension or an empty MD5 text.
QString GetSuperObjectCode(const QString &fileName, const QString &md5Text);
// The same with the MD5 of the file's bytes (upper-case hex).
QString GetSuperObjectCode(const QString &fileName);

// One line per object of the content ("code|path", each ended by a line
// break), kinds in tag order, each kind scanned by pairs: an opening tag
// with the first closing tag after it, and on behind that. The path is the
// object's name in folder; an element whose name is not a plain file name
// gives no line (reported).
QString GetSuperObjectsFromContent(const QString &content, const QString &folder);

// The text between the tags of a code that is one element: after the first
// kind's opening tag that occurs in code, counted from both ends. Empty when
// no tag occurs.
QString GetFileNameFromSuperObjectCode(const QString &code);

// True for a name that can only name a file inside its folder: not blank,
// no path separator, drive colon, '|', NUL or other control character, not
// "." or "..", at most MaxObjectNameLength characters.
bool IsPlainObjectName(const QString &name);
// folder joined with a plain object name; empty (and reported under method)
// for any other name.
QString ObjectFilePath(const QString &folder, const QString &name, const char *method);

} // namespace ChatMarkup
