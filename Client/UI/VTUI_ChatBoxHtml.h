#pragma once
// The transcript's HTML of one message, built as text: header, body styled
// from the font text, the content with web links, pictures, files, notices
// and emotions. Pure functions, so every rule is checked on strings; the
// chat box (VTUI_ChatBox) maps the result onto its document.
//
// Everything that came from a peer or the server is escaped through one
// helper (EscapeHtml). The content is split once into text runs and element
// runs, so links and emotion codes are only ever made inside text, never in
// markup built a step earlier.

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Every error report of the transcript names this unit.
inline constexpr const char *VTUI_ChatBoxUnit = "VTUI_WebBrowser";

inline constexpr int ChatBoxMaxImageWidth = 340;
// Emotion pictures one message shows at most; the codes past them stay text.
inline constexpr int ChatBoxMaxEmotions = 200;
// Message pictures one message shows at most: each is read and held at its
// shown size, so this bounds what one message costs; those past it are left
// out, and a grey line says how many.
inline constexpr int ChatBoxMaxPictures = 50;
// Characters of one message's content the transcript shows at most; the rest
// is cut, and a grey line says how much.
inline constexpr qsizetype ChatBoxMaxShownChars = 100000;

// &, <, >, " and ' as entities: text and attribute values alike.
QString EscapeHtml(const QString &text);

// HTML the server wrote (a system message, a group notice) made safe to show:
// formatting tags are kept with their layout and colour attributes only, a
// link only with a strictly parsed http(s) address, a style only without
// "url(" or escapes; every other tag, comment or stray "<" is escaped, so it
// shows as text. Elements nest at most SanitiseMaxNesting deep; tables, whose
// layout in the box costs far more, nest at most SanitiseMaxTableNesting
// deep, at most SanitiseMaxTables of them with SanitiseMaxCells cells in all
// (the tags past them are dropped, their text stays), and at most
// SanitiseMaxBlocks elements that start a block are kept. Every element is
// closed, and only the first SanitiseMaxChars characters are read. Linear in
// the input (VTUI_ChatBoxSanitise.cpp).
inline constexpr qsizetype SanitiseMaxNesting = 12;
inline constexpr int SanitiseMaxTableNesting = 2;
inline constexpr int SanitiseMaxTables = 8;
inline constexpr int SanitiseMaxCells = 64;
inline constexpr int SanitiseMaxBlocks = 256;
inline constexpr qsizetype SanitiseMaxChars = 16 * 1024;
QString SanitiseHtml(const QString &html);

// An emotion code and its extracted picture.
struct TChatEmotion {
    QString Code;
    QString FileName;
    bool operator==(const TChatEmotion &) const = default;
};

// What rendering needs besides the message: the windows' waiting pictures,
// the emotions, the file-type icons and the folder received objects live in.
struct TChatRenderEnv {
    QString WaitingImagePath;
    QString WaitingFilePath;
    std::vector<TChatEmotion> Emotions;
    // The icon file of a file's type (the resource manager's by default).
    std::function<QString(const QString &path)> IconFile;
    // Object paths are acted on only inside this folder; empty: any folder,
    // but never a path that climbs ("..") or is not absolute.
    QString ObjectFolder;
    // Paths the rendering vouched for: what "OpenImage"/"OpenFile" may open.
    QSet<QString> *Vouched = nullptr;
    // A picture's shown size as GetBestImgShowSize gives it (a caller that
    // knows picture sizes already answers without reading the file).
    std::function<bool(const QString &file, int &width, int &height)> ShowSize;
};

// The emotion codes of a list, found in one pass over a text (a trie of the
// escaped codes, letter case folded). The result is that of replacing each
// emotion's code in list order, every occurrence outside markup: where
// codes overlap, the one earlier in the list wins.
class TChatFaceCodes
{
public:
    explicit TChatFaceCodes(const std::vector<TChatEmotion> &emotions);
    // Emotion codes of already escaped text to pictures; with picturesLeft,
    // at most that many (it counts down), the codes past them stay text.
    QString Apply(const QString &escapedText, int *picturesLeft = nullptr) const;

private:
    struct TNode {
        std::vector<std::pair<char16_t, int>> Next; // folded unit -> node
        int Emotion = -1;                           // the first emotion whose code ends here
    };
    int Child(int node, char16_t unit) const;

    std::vector<TNode> FNodes;
    std::vector<QString> FPictures; // each emotion's <img>
    std::vector<int> FLengths;      // each emotion's escaped code length
};

// Escapes text; with autoLink, "http://", "https://" and "www." addresses
// (each up to the next blank) become links to the strictly parsed http(s)
// address. CRLF, CR and LF each become one "&nbsp;<br>", blanks "&nbsp;".
// Emotion codes in the text outside links become their pictures (at most
// *picturesLeft, when given).
QString FilterHTMLCode(const QString &text, bool autoLink,
                       const std::vector<TChatEmotion> &emotions = {});
QString FilterHTMLCode(const QString &text, bool autoLink, const TChatFaceCodes &faces,
                       int *picturesLeft);
// Emotion codes (any letter case) of already escaped text to pictures.
QString GetFaces(const QString &escapedText, const std::vector<TChatEmotion> &emotions,
                 int *picturesLeft = nullptr);

// The content with its object list ("element|path" lines) as HTML: text runs
// through FilterHTMLCode, each element of the list as its picture, file or
// links. A notice or shared file ends the content (its comma text never
// shows). An element that cannot be rendered renders as nothing. At most
// ChatBoxMaxEmotions emotion pictures, ChatBoxMaxPictures message pictures
// and ChatBoxMaxShownChars characters of the content, with a grey line for
// the pictures or characters left out. A content cut where it came in ends
// with its note (MessageCutNote), shown as a grey line of its own.
QString GetSuperObjects(const QString &content, const QString &objectList,
                        const TChatRenderEnv &env);
// One element's HTML for a local path (the tail after a notice's closing tag
// gives its comma-text parameters).
QString GetSuperObjectHtml(const QString &element, const QString &path, const QString &tail,
                           const TChatRenderEnv &env);

// The message pictures of a content, each element counted (one sent twice
// counts twice): a message shows the first ChatBoxMaxPictures of them.
int CountMessagePictures(const QString &content);

QString GetSuperObjectShortFileName(const QString &element);
QString GetSuperObjectMD5(const QString &element);
// The shown size of a picture: its own, or 340 wide with the height in
// proportion. False for a missing file or one that is no picture.
bool GetBestImgShowSize(const QString &file, int &width, int &height);
// The same for a picture's own size (false for an invalid one).
bool BestImgShowSize(const QSize &size, int &width, int &height);

// The canonical path of an object the box may act on, or empty: the path
// must be absolute, must not climb, and must lie in the folder when one is
// given.
QString VouchedObjectPath(const QString &path, const QString &folder);

// "FileTransNotify_Sender_<n>.txt", "FileTransNotify_Receiver_<n>.txt" and
// other plain ".txt" names without separators: the only parameter files the
// transcript reads.
bool IsParameterFileName(const QString &name, bool fileTrans);

// One message's block (what goes inside its "msg_<id>" DIV). contentHtml
// is the rendered content.
struct TChatMessageParts {
    bool Received = false;
    QString SenderName;
    int UserId = 0;
    QString TimeText;
    QString MsgId;
    QString FontText;
    bool Grey = false;
    bool AutoReply = false;  // received: "[自动回复]" and the "不再提醒" link
    bool ResendLink = false; // sent: the resend link
    bool Bubble = false;
};
QString BuildMessageHtml(const TChatMessageParts &parts, const QString &contentHtml);
