#pragma once
// The conversation transcript of every conversation window, the message
// manager and the system-messages window: a skinned panel holding a
// rich-text view and the skinned scroll bar in place of the view's own.
//
// The transcript is a model of our own over the view's document: one entry
// per message or line (its range, the element ids inside it), so finding,
// updating and removing by id never parse the document. Messages are built
// as HTML text (VTUI_ChatBoxHtml) and mapped onto the document
// (VTUI_ChatBoxAdapter); every link carries an opaque token of this box,
// and the actions that open files do so only for paths this box rendered.

#include "VTUI_ChatBoxHtml.h"
#include "VTUI_ChatBoxPictures.h"
#include "VTUI_Panels.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TVTVertScrollBar;

using TResendMessageEvent = std::function<void(QObject *sender, const QString &msgId)>;
using TUserIdPopMenuEvent = std::function<void(QObject *sender, int userId)>;
using TChatBoxNotifyEvent = std::function<void(QObject *sender)>;
// Every link the box does not handle itself, with its address as written.
using TChatBoxNavigateEvent = std::function<void(QObject *sender, const QString &url)>;
// Opens a local file with the desktop (tests install their own).
using TChatBoxFileOpener = std::function<bool(const QString &path)>;

// The view: a rich-text browser that never loads anything by itself.
class TVTChatBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void showEvent(QShowEvent *event) override;
};

class TVTChatBox : public TVTPanel
{
public:
    explicit TVTChatBox(QWidget *parent = nullptr);
    ~TVTChatBox() override;

    TVTChatBrowser *WebBrowser() const { return FWebBrowser; }
    TVTVertScrollBar *VertScrollBar() const { return FVertScrollBar; }

    // Every added message or line asks to follow the end.
    bool AutoScrollToEnd = true;
    bool InternalAutoScrollToEnd() const { return FInternalAutoScrollToEnd; }
    // Shown while a message picture or file is not on disk yet.
    QString WaitingImagePath;
    QString WaitingFilePath;
    // The folder received objects are stored in: pictures and files are
    // opened only inside it (empty: any folder, never a climbing path).
    QString ObjectFolder;

    TChatBoxNotifyEvent OnInitWebBrowser;
    TChatBoxNotifyEvent OnPopupMenu;
    TChatBoxNotifyEvent OnNoHintAutoWriteBack;
    TResendMessageEvent OnResendMessage;
    TUserIdPopMenuEvent OnUserIdPopMenu;
    TChatBoxNavigateEvent OnCustomBeforeNavigate2;

    // Prepares the transcript once; adds made before appear after it, in
    // order (the delay timer calls it too).
    void InitWebBrowser();
    bool Loaded() const { return FLoaded; }
    void InitHtmlLayout();
    void UpdateHtmlLayout();
    void ChangeBackground();
    void ClearChatItems();
    // Whether an element with the id is shown: "msg_<id>", "img_<digest>",
    // "file_<digest>", "NoHintAutoWriteBack", "ResendMessage<id>", or an id
    // of a line's HTML.
    bool FindHtmlObj(const QString &id) const;
    // Removes the message or line holding the element with the id.
    bool RemoveHtmlObjParent(const QString &id);
    void AddHtmlLine(const QString &html);

    // (sender name, user id (0: no id link), extra text, time text, message
    // id, content, font text, grey, object list, automatic reply / resend
    // link, bubble).
    void AddRecvMessage(const QString &senderName, int userId, const QString &extraText,
                        const QString &timeText, const QString &msgId, const QString &content,
                        const QString &fontText, bool grey, const QString &objectList,
                        bool autoReply, bool bubble);
    void AddSendMessage(const QString &senderName, int userId, const QString &extraText,
                        const QString &timeText, const QString &msgId, const QString &content,
                        const QString &fontText, bool grey, const QString &objectList,
                        bool resendLink, bool bubble);
    void AddRecvGroupMessage(const QString &senderName, int userId, const QString &extraText,
                             const QString &timeText, const QString &msgId, const QString &content,
                             const QString &fontText, bool grey, const QString &objectList,
                             bool bubble);
    void AddRecvRoomMessage(const QString &senderName, int userId, const QString &extraText,
                            const QString &timeText, const QString &msgId, const QString &content,
                            const QString &fontText, bool grey, const QString &objectList,
                            bool bubble);
    void AddSendGroupMessage(const QString &senderName, int userId, const QString &extraText,
                             const QString &timeText, const QString &msgId, const QString &content,
                             const QString &fontText, bool grey, const QString &objectList,
                             bool bubble);
    void AddSendRoomMessage(const QString &senderName, int userId, const QString &extraText,
                            const QString &timeText, const QString &msgId, const QString &content,
                            const QString &fontText, bool grey, const QString &objectList,
                            bool bubble);
    void AddRecvWebVisitorMessage(const QString &senderName, const QString &timeText,
                                  const QString &msgId, const QString &content,
                                  const QString &fontText, bool grey);
    void AddSendWebVisitorMessage(const QString &senderName, const QString &timeText,
                                  const QString &msgId, const QString &content,
                                  const QString &fontText, bool grey);

    // A download finished: every waiting picture (or file icon) of the
    // element shows the file; with a message id only that message's.
    void UpdateSuperObjectStatus(const QString &element, const QString &file);
    void UpdateSuperObjectStatus(const QString &msgId, const QString &element, const QString &file);

    // The skinned bar follows the view's (at the end of a live batch).
    void UpdateScrollBars();
    void WebBrowserScrollDown(int pixels);
    void WebBrowserScrollUp(int pixels);
    void DisabledAllNoHintAutoWriteBackLinks();
    void DisabledAllRecentMessageLinks(const QString &msgId);

    void Copy();
    void SelectAll();
    // The picture file under a point of the view, empty when none.
    QString ImageFileAt(const QPoint &viewPos) const;

    // Adds made while one lives are laid out together, and the scroll bars
    // follow once, when the last one goes: a page of rows costs one layout
    // pass, not one per row. A clear in it leaves the scroll bars to the
    // end too, so a page that replaces a page keeps them where they are
    // (showing or hiding the bar would lay the rows out again).
    class TBatch
    {
    public:
        explicit TBatch(TVTChatBox &box);
        ~TBatch();
        TBatch(const TBatch &) = delete;
        TBatch &operator=(const TBatch &) = delete;

    private:
        TVTChatBox &FBox;
    };

    int ItemCount() const { return int(FEntries.size()); }
    int QueuedCount() const { return int(FDelayList.size()); }
    // Message pictures still being read (the waiting picture stands in).
    int PendingPictures() const { return int(FPendingPictures.size()); }

    // The wheel's step in pixels.
    static constexpr int WheelStep = 5;
    // The main thread's time one pass of the event loop spends landing
    // pictures at most (the layout after it aside); the rest land next pass.
    static constexpr int LandingSliceMs = 15;
    // Image format property: the file a picture shows.
    static constexpr int FileProperty = QTextFormat::UserProperty + 0x153;
    // The element id of the picture at a position of the document, empty
    // when it has none.
    QString PictureIdAt(int position) const;

    static TChatBoxFileOpener SetFileOpener(TChatBoxFileOpener opener);

protected:
    void CustomPaint(QPainter &graphics, const QRect &rect) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TMessage {
        bool Received = false;
        TChatMessageParts Parts;
        QString ExtraText;
        QString Content;
        QString ObjectList;
    };
    // A picture of an entry with an element id or a double-click action:
    // where it stands within the entry. Kept here rather than in its format,
    // so every picture of one file and state (each waiting picture) shares
    // one format of the document.
    struct TPicture {
        int Offset = 0;
        QString Id;
        QString OpenPath;
        QString Pending; // the file being read for it, shown when it is ready
    };
    // A message or line: its range of the document, the element ids in it,
    // the addresses of its links (the n-th link of an entry carries the
    // address "about:vt<n>": the same link in every message is one format),
    // its elements that are links, with the address each carries, and its
    // pictures that have an id or an action.
    struct TEntry {
        quint64 Serial = 0; // rises with each entry: found again after others went
        QString Id;
        int Start = 0;
        int Length = 0;
        QStringList Ids;
        QStringList Links;
        std::vector<std::pair<QString, QString>> LinkIds;
        std::vector<TPicture> Pictures;
    };
    // A queued add: a message, or a line when Line is set.
    struct TDelayItem {
        TMessage Message;
        bool IsLine = false;
        QString Line;
    };

    // The box's own ground (white, or the skin under a veil): target filled
    // from the ground's point from, in the box's coordinates.
    void DrawGround(QPainter &graphics, const QRect &target, const QPoint &from);
    void Add(TDelayItem item);
    void Render(const TDelayItem &item);
    void Internal_AddMessage(const TMessage &message);
    void AppendEntry(const QString &id, const QString &html);
    // Closes the edit block a batch opened, laying out what it added.
    void EndBatchEdit();
    // Puts the pictures in place of their placeholders from the entry's
    // start on; returns those with an id or an action.
    std::vector<TPicture> PlaceImages(int from, const std::vector<struct TChatImagePlace> &images);
    // A picture file's own size, invalid (with the reason) when it is none.
    QSize NaturalSize(const QString &file, QString *failure);
    // The same when it is known already (the file unchanged), else invalid:
    // the file is not read.
    QSize KnownNaturalSize(const QString &file) const;
    // A message picture not read yet: the waiting picture in its place, and
    // the file asked of the worker.
    void PlaceWaiting(QTextCursor &cursor, const TChatImagePlace &place);
    // The entry with the serial waits for the file, asked of the worker
    // when nobody waited for it yet.
    void Await(const QString &file, quint64 serial);
    // A picture the worker read waits for the landing of this pass of the
    // event loop: all that arrived meanwhile land in one edit, laid out once.
    void OnPictureDecoded(TDecodedPicture picture);
    void PostLanding();
    void LandArrived();
    // Every place waiting for the picture shows it, or renders as nothing
    // when it cannot be shown (the reason reported). Its image is taken.
    void Land(TDecodedPicture &picture);
    // A picture as a resource of the document: a pixmap, which the view
    // sizes and draws as it is (an image would be converted every time).
    QUrl AddPictureResource(QImage image);
    bool IsMessagePicture(const TChatImagePlace &place) const;
    // Shown in this box already at the size it is to be shown: no reading.
    bool ShownBefore(const TChatImagePlace &place) const;
    void InsertPicture(QTextCursor &cursor, const QTextImageFormat &format, const QString &title);
    // The entry with the serial, -1 when it went.
    int EntryIndexBySerial(quint64 serial) const;
    // Removes one picture's character from its entry, the places after it
    // moving up.
    void RemovePicture(size_t index, size_t picture);
    // fitHeight above 0: a taller picture is shown that high, its shape
    // kept, standing on the line's base (an emotion within its text line).
    QTextImageFormat ImageFormat(const QString &file, int width, int height, QString &failure,
                                 int fitHeight = 0);
    void OnDelayItemTimer();
    void Navigate(const QString &rawUrl);
    // Greys the link of the entry's element with the id.
    void DisableLinks(const TEntry &entry, const QString &id);
    // A download of the element with the id finished: its places in the
    // entry at index only (-1: in every entry) show the file.
    void UpdateImages(const QString &id, const QString &file, bool picture, int only);
    void UpdateFileIcons(const QString &id, const QString &file,
                         const std::vector<size_t> &entries);
    void DoMouseWheel(bool down);
    void LayOutChildren();
    // The last entry holding the element with the id, -1 when none.
    int EntryIndexOf(const QString &id) const;
    const TEntry *EntryOf(const QString &id) const;
    // The entry holding a position of the document, null when none.
    const TEntry *EntryAt(int position) const;
    // The picture with an id or an action at a position, null when none.
    const TPicture *PictureAt(int position) const;
    void OnAnchorClicked(const QUrl &url);
    int ImagePositionAt(const QPoint &viewPos) const;
    void ForgetIds(const TEntry &entry);
    // Counts one more element with the id; an id counted before takes the
    // text already kept.
    void CountId(QString &id);

    TVTChatBrowser *FWebBrowser = nullptr;
    TVTVertScrollBar *FVertScrollBar = nullptr;
    bool FInternalAutoScrollToEnd = false;
    bool FInitialised = false;
    bool FLoaded = false;
    bool FReplaying = false;
    int FBatches = 0;         // live TBatch objects
    QTextCursor FBatchCursor; // holds the document's edit block open from the first add
    std::deque<TDelayItem> FDelayList;
    QTimer FDelayTimer;
    // In pieces rather than one array: ten thousand entries need no array
    // of twice their size, nor its copy each time it grows.
    std::deque<TEntry> FEntries;
    QHash<QString, int> FIdCount;
    QSet<QString> FVouched;           // paths the box rendered for opening
    QHash<QString, QUrl> FImageNames; // file|size -> resource
    struct TNaturalSize {
        QSize Size;
        QDateTime Modified;
        qint64 Bytes = 0;
    };
    QHash<QString, TNaturalSize> FNaturalSizes; // file -> its picture's own size
    int FNextResource = 0;
    quint64 FNextSerial = 0;
    // Files being read -> the serials of the entries waiting for them.
    QHash<QString, std::vector<quint64>> FPendingPictures;
    std::deque<TDecodedPicture> FArrived; // read, to land in this pass
    bool FLandingPosted = false;
    std::unique_ptr<TChatPictureLoader> FPictureLoader;
    std::unique_ptr<QTextDocument> FParsed; // each entry's HTML, parsed apart
    // The box's painted ground on a skin and what it was made for.
    struct TGroundKey {
        qint64 Background = 0;
        QPoint Pos;
        QSize Size;
        qreal Dpr = 1;
        bool operator==(const TGroundKey &) const = default;
    };
    TGroundKey FGroundKey;
    QImage FGround;
};
