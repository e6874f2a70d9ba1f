#include "VTUI_ChatBox.h"

#include "VTUI_ChatBoxAdapter.h"
#include "VTUI_ChatBoxMovies.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_HintWindow.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_Resource.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WebLink.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_ChatBoxUnit, method};
}

// How much of the skin's background shows through the transcript.
constexpr int TranscriptVeil = 216;
const QString LineStyle = QStringLiteral("margin:0;padding:2px 2px 2px 2px;width:100%;");
const QString TokenPrefix = QStringLiteral("about:vt");
const QColor DisabledLinkColor(0x7f, 0x7f, 0x7f);

bool DefaultFileOpener(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TChatBoxFileOpener &FileOpener()
{
    static TChatBoxFileOpener opener = DefaultFileOpener;
    return opener;
}

// The font of a block's text: that of its first run of text.
QFont TextFontOf(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (const QTextFragment fragment = it.fragment();
            fragment.isValid() && !fragment.charFormat().isImageFormat())
            return fragment.charFormat().font();
    return block.charFormat().font();
}

// A browser's "line-height:1.5em" is 1.5 times the font's size whatever
// the line holds; the document's proportional height would multiply the
// tallest picture of each line instead, leaving gaps after lines with
// emotions. Such blocks get that height as their lines' least height.
void FixLineHeights(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight)
            continue;
        const qreal em = QFontInfo(TextFontOf(block)).pixelSize();
        format.setLineHeight(std::ceil(em * format.lineHeight() / 100),
                             QTextBlockFormat::MinimumHeight);
        QTextCursor(block).setBlockFormat(format);
    }
}

// Whether source's blocks can be appended one by one: no frame (a table),
// no list and no frame or block character in the text, whose formats and
// characters only mean something in their own document.
bool FlatBlocks(const QTextDocument &source)
{
    if (!source.rootFrame()->childFrames().isEmpty())
        return false;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().objectIndex() != -1)
            return false;
        for (const QChar c : block.text())
            if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
                c == QChar(0xFDD1))
                return false;
    }
    return true;
}

// Appends source at cursor: its first block's text into the cursor's block,
// each further block with its own formats. A copy of the text and formats
// alone: a fragment would first copy the whole document once more.
//
// Every blank of a message comes as a no-break space (so that the HTML
// keeps runs of them); in the document, where blanks are never collapsed,
// they become plain spaces again: a Latin sentence would otherwise be one
// unbreakable word, and a line would break early inside the Chinese before
// it, leaving the rest of the line empty.
void AppendBlocks(QTextCursor &cursor, const QTextDocument &source)
{
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        if (block != source.begin())
            cursor.insertBlock(block.blockFormat(), block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            cursor.insertText(it.fragment().text().replace(QChar::Nbsp, u' '),
                              it.fragment().charFormat());
    }
}

// The text after prefix in url (prefix known to occur).
QString After(const QString &url, const QString &prefix)
{
    return url.mid(url.indexOf(prefix, 0, Qt::CaseInsensitive) + prefix.size());
}

bool Contains(const QString &url, const char *what)
{
    return url.contains(QLatin1String(what), Qt::CaseInsensitive);
}

// Visits the fragments of [from, to) of document.
template <typename Visit> void ForFragments(QTextDocument *document, int from, int to, Visit visit)
{
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= from)
                continue;
            if (fragment.position() >= to)
                return;
            visit(fragment);
        }
}

} // namespace

void TVTChatBrowser::showEvent(QShowEvent *event)
{
    // Not the text edit's: its first show scrolls to the caret, which rides
    // along with the appends; where the view stands is the box's business.
    QAbstractScrollArea::showEvent(event);
}

QVariant TVTChatBrowser::loadResource(int, const QUrl &)
{
    // The box puts every picture into the document itself; nothing named in
    // the HTML is ever read from disk or the network.
    return {};
}

TChatBoxFileOpener TVTChatBox::SetFileOpener(TChatBoxFileOpener opener)
{
    TChatBoxFileOpener previous = FileOpener();
    FileOpener() = opener ? std::move(opener) : TChatBoxFileOpener(DefaultFileOpener);
    return previous;
}

TVTChatBox::TVTChatBox(QWidget *parent) : TVTPanel(parent)
{
    UIGuarded(Site("TVTChatBox.Create"), [&] {
        resize(200, 200);
        // The box paints its own opaque ground (CustomPaint): the parent's
        // picture behind it would be drawn for nothing on every frame.
        SetOnDrawBackground([](QObject *, QPainter &, const QRect &) {});
        FWebBrowser = new TVTChatBrowser(this);
        FWebBrowser->setOpenLinks(false);
        FWebBrowser->setOpenExternalLinks(false);
        FWebBrowser->setFrameShape(QFrame::NoFrame);
        FWebBrowser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FWebBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FWebBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
        FWebBrowser->setUndoRedoEnabled(false);
        // Text breaks where its script allows (between CJK characters, not
        // inside a number or a name's extension); a word longer than the
        // line breaks anywhere rather than running past the edge.
        FWebBrowser->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        FWebBrowser->setAcceptDrops(false);
        FWebBrowser->viewport()->installEventFilter(this);
        FVertScrollBar = new TVTVertScrollBar(this);
        FVertScrollBar->hide();
        FVertScrollBar->SetSmallChange(10);
        FVertScrollBar->SetLargeChange(100);
        FVertScrollBar->OnScrollChange = [this](QObject *) {
            UIGuarded(Site("TVTChatBox.OnVertScrollChange"), [&] {
                FWebBrowser->verticalScrollBar()->setValue(FVertScrollBar->Position());
            });
        };
        FVertScrollBar->installEventFilter(this);
        // Behind the bar: the box's ground where it stands.
        FVertScrollBar->SetOnDrawBackground(
            [this](QObject *, QPainter &graphics, const QRect &rect) {
                DrawGround(graphics, rect, rect.topLeft() + FVertScrollBar->pos());
            });
        connect(FWebBrowser, &QTextBrowser::anchorClicked, this,
                UIGuard(Site("TVTChatBox.OnWebBrowserBeforeNavigate2"),
                        [this](const QUrl &url) { OnAnchorClicked(url); }));
        connect(FWebBrowser, &QWidget::customContextMenuRequested, this,
                UIGuard(Site("TVTChatBox.OnPopupMenu"), [this] {
                    if (const auto handler = OnPopupMenu)
                        handler(this);
                }));
        connect(FWebBrowser, &QTextEdit::selectionChanged, this,
                UIGuard(Site("TVTChatBox.OnSelectStart"), [this] {
                    if (FWebBrowser->textCursor().hasSelection())
                        FInternalAutoScrollToEnd = false;
                }));
        QScrollBar *bar = FWebBrowser->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this,
                UIGuard(Site("TVTChatBox.OnScrollTimer"), [this] { UpdateScrollBars(); }));
        connect(bar, &QScrollBar::valueChanged, this,
                UIGuard(Site("TVTChatBox.OnScrollTimer"), [this] { UpdateScrollBars(); }));
        FPictureLoader =
            std::make_unique<TChatPictureLoader>(this, [this](TDecodedPicture picture) {
                UIGuarded(Site("TVTChatBox.OnPictureDecoded"),
                          [&] { OnPictureDecoded(std::move(picture)); });
            });
        FDelayTimer.setInterval(100);
        connect(&FDelayTimer, &QTimer::timeout, this,
                UIGuard(Site("TVTChatBox.OnDelayItemTimer"), [this] { OnDelayItemTimer(); }));
        LayOutChildren();
    });
}

TVTChatBox::~TVTChatBox()
{
    // First: a picture read from now on is handed to nobody.
    FPictureLoader.reset();
    if (FWebBrowser)
        ChatBoxMovies().Detach(FWebBrowser->document());
}

void TVTChatBox::InitWebBrowser()
{
    UIGuarded(Site("TVTChatBox.InitWebBrowser"), [&] {
        if (FInitialised || FLoaded)
            return;
        FInternalAutoScrollToEnd = AutoScrollToEnd;
        InitHtmlLayout();
        FInitialised = true;
        // The document is ready at once: what the window adds while it is
        // told so, and what it added before, appear in the order added.
        FLoaded = true;
        UpdateScrollBars();
        if (const auto handler = OnInitWebBrowser)
            handler(this);
        OnDelayItemTimer();
    });
}

void TVTChatBox::InitHtmlLayout()
{
    UIGuarded(Site("TVTChatBox.InitHtmlLayout"), [&] {
        QTextDocument *document = FWebBrowser->document();
        QFont font(UIFontName);
        font.setPointSize(Transparent() ? 11 : 9);
        document->setDefaultFont(font);
        document->setDefaultStyleSheet(
            QStringLiteral("a {color:#28a9ff;text-decoration:underline;}"));
        document->setDocumentMargin(0);
        // The box paints the page's background behind a clear view.
        FWebBrowser->viewport()->setAutoFillBackground(false);
        QPalette palette = FWebBrowser->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        FWebBrowser->setPalette(palette);
        FWebBrowser->setAutoFillBackground(false);
    });
}

void TVTChatBox::UpdateHtmlLayout()
{
    UIGuarded(Site("TVTChatBox.UpdateHtmlLayout"), [&] {
        if (FLoaded && Transparent())
            update();
    });
}

void TVTChatBox::ChangeBackground()
{
    UIGuarded(Site("TVTChatBox.ChangeBackground"), [&] { UpdateHtmlLayout(); });
}

void TVTChatBox::CustomPaint(QPainter &graphics, const QRect &rect)
{
    UIGuarded(Site("TVTChatBox.CustomPaint"), [&] { DrawGround(graphics, rect, rect.topLeft()); });
}

void TVTChatBox::paintEvent(QPaintEvent *event)
{
    // The ground is all the box itself shows, and it is kept whole: it goes
    // to the window at once, not through the control's back buffer first.
    UIGuarded(Site("TVTChatBox.Paint"), [&] {
        QPainter graphics(this);
        DrawGround(graphics, event->rect(), event->rect().topLeft());
    });
}

void TVTChatBox::DrawGround(QPainter &graphics, const QRect &target, const QPoint &from)
{
    const QImage &background = SkinManager().SubBackgroundFor(QSize(x() + width(), y() + height()));
    const bool skinned = Transparent() && !background.isNull();
    if (!skinned) {
        // Plain white is as quick to fill as to copy: nothing is kept.
        FGround = QImage();
        graphics.fillRect(target, Qt::white);
        return;
    }
    const qreal dpr = graphics.device()->devicePixelRatioF();
    const TGroundKey key{background.cacheKey(), pos(), size(), dpr};
    if (FGround.isNull() || key != FGroundKey) {
        // Made once per place, size and skin: every scrolled frame then
        // copies opaque pixels instead of blending the veil again.
        FGroundKey = key;
        FGround = QImage(size() * dpr, QImage::Format_RGB32);
        FGround.setDevicePixelRatio(dpr);
        QPainter ground(&FGround);
        const QRect all(QPoint(), size());
        ground.fillRect(all, Qt::white);
        // Fixed to the window: shifted by the box's own position. A veil
        // makes it the transcript's own ground: a line scrolled under the
        // top edge is cut there, not drawn through the header's fade, and
        // text stays readable on any skin.
        ground.drawImage(QPoint(-x(), -y()), background);
        ground.fillRect(all, QColor(255, 255, 255, TranscriptVeil));
    }
    // A plain copy: a smoothed one would be blended line by line.
    graphics.save();
    graphics.setRenderHint(QPainter::SmoothPixmapTransform, false);
    graphics.drawImage(
        target.topLeft(), FGround,
        QRect((QPointF(from) * dpr).toPoint(), (QSizeF(target.size()) * dpr).toSize()));
    graphics.restore();
}

void TVTChatBox::moveEvent(QMoveEvent *event)
{
    TVTPanel::moveEvent(event);
    update();
}

void TVTChatBox::resizeEvent(QResizeEvent *event)
{
    TVTPanel::resizeEvent(event);
    UIGuarded(Site("TVTChatBox.Resize"), [&] { LayOutChildren(); });
}

void TVTChatBox::LayOutChildren()
{
    const int barWidth = FVertScrollBar->isHidden() ? 0 : 15;
    FVertScrollBar->setGeometry(width() - 15, 0, 15, height());
    FWebBrowser->setGeometry(0, 0, std::max(0, width() - barWidth), height());
}

void TVTChatBox::ClearChatItems()
{
    UIGuarded(Site("TVTChatBox.ClearChatItems"), [&] {
        // The document is cleared outside any edit block: adds after it
        // open a new one.
        EndBatchEdit();
        QTextDocument *document = FWebBrowser->document();
        ChatBoxMovies().Detach(document);
        document->clear();
        FEntries.clear();
        FIdCount.clear();
        FVouched.clear();
        FImageNames.clear();
        FNaturalSizes.clear();
        FPendingPictures.clear();
        FArrived.clear();
        if (FPictureLoader)
            FPictureLoader->Cancel();
        UpdateScrollBars();
    });
}

int TVTChatBox::EntryIndexOf(const QString &id) const
{
    for (auto n = qsizetype(FEntries.size()) - 1; n >= 0; --n)
        if (const TEntry &entry = FEntries[size_t(n)]; entry.Id == id || entry.Ids.contains(id))
            return int(n);
    return -1;
}

const TVTChatBox::TEntry *TVTChatBox::EntryOf(const QString &id) const
{
    const int index = EntryIndexOf(id);
    return index < 0 ? nullptr : &FEntries[size_t(index)];
}

const TVTChatBox::TEntry *TVTChatBox::EntryAt(int position) const
{
    // Entries lie in the document's order.
    const auto after =
        std::upper_bound(FEntries.begin(), FEntries.end(), position,
                         [](int at, const TEntry &entry) { return at < entry.Start; });
    if (after == FEntries.begin())
        return nullptr;
    const TEntry &entry = *std::prev(after);
    return position <= entry.Start + entry.Length ? &entry : nullptr;
}

const TVTChatBox::TPicture *TVTChatBox::PictureAt(int position) const
{
    const TEntry *entry = EntryAt(position);
    if (!entry)
        return nullptr;
    for (const TPicture &picture : entry->Pictures)
        if (entry->Start + picture.Offset == position)
            return &picture;
    return nullptr;
}

void TVTChatBox::OnAnchorClicked(const QUrl &url)
{
    // The browser puts its cursor on the link it activates (a click or
    // the keyboard): that is where the link's entry lies.
    const QTextCursor cursor = FWebBrowser->textCursor();
    const TEntry *entry =
        EntryAt(cursor.hasSelection() ? cursor.selectionStart() : cursor.position());
    const QString token = url.toString();
    if (!entry || !token.startsWith(TokenPrefix))
        return;
    bool ok = false;
    const qsizetype n = QStringView(token).mid(TokenPrefix.size()).toInt(&ok);
    if (ok && n >= 1 && n <= entry->Links.size())
        Navigate(entry->Links[n - 1]);
}

bool TVTChatBox::FindHtmlObj(const QString &id) const
{
    return UIGuarded(
        Site("TVTChatBox.FindHtmlObj"), [&] { return FIdCount.value(id) > 0; }, false);
}

void TVTChatBox::ForgetIds(const TEntry &entry)
{
    QStringList ids = entry.Ids;
    ids << entry.Id;
    for (const QString &id : ids) {
        auto it = FIdCount.find(id);
        if (it != FIdCount.end() && --it.value() <= 0)
            FIdCount.erase(it);
    }
}

bool TVTChatBox::RemoveHtmlObjParent(const QString &id)
{
    return UIGuarded(
        Site("TVTChatBox.RemoveHtmlObjParent"),
        [&] {
            const int found = EntryIndexOf(id);
            if (found < 0)
                return false;
            const auto index = size_t(found);
            const TEntry entry = FEntries[index];
            QTextCursor cursor(FWebBrowser->document());
            // The entry and the block break before it (after it, for the first).
            int from = entry.Start;
            int to = entry.Start + entry.Length;
            if (index > 0)
                from -= 1;
            else if (FEntries.size() > 1)
                to += 1;
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            const int removed = to - from;
            ForgetIds(entry);
            FEntries.erase(FEntries.begin() + std::ptrdiff_t(index));
            for (size_t i = index; i < FEntries.size(); ++i)
                FEntries[i].Start -= removed;
            return true;
        },
        false);
}

void TVTChatBox::AddHtmlLine(const QString &html)
{
    UIGuarded(Site("TVTChatBox.AddHtmlLine"), [&] {
        TDelayItem item;
        item.IsLine = true;
        item.Line = html;
        Add(std::move(item));
    });
}

void TVTChatBox::Add(TDelayItem item)
{
    // Until the box is ready, and while older adds wait, an add waits too.
    if (!FLoaded || FReplaying || !FDelayList.empty()) {
        FDelayList.push_back(std::move(item));
        if (!FDelayTimer.isActive())
            FDelayTimer.start();
        return;
    }
    Render(item);
}

void TVTChatBox::Render(const TDelayItem &item)
{
    if (item.IsLine)
        AppendEntry(QString(), item.Line);
    else
        Internal_AddMessage(item.Message);
}

TVTChatBox::TBatch::TBatch(TVTChatBox &box) : FBox(box)
{
    ++FBox.FBatches;
}

TVTChatBox::TBatch::~TBatch()
{
    if (--FBox.FBatches > 0)
        return;
    FBox.EndBatchEdit();
    FBox.UpdateScrollBars();
}

void TVTChatBox::EndBatchEdit()
{
    if (FBatchCursor.isNull())
        return;
    FBatchCursor.endEditBlock();
    FBatchCursor = QTextCursor();
}

void TVTChatBox::OnDelayItemTimer()
{
    InitWebBrowser();
    if (!FLoaded || FReplaying)
        return;
    const TBatch batch(*this);
    FReplaying = true;
    while (!FDelayList.empty()) {
        const TDelayItem item = std::move(FDelayList.front());
        FDelayList.pop_front();
        UIGuarded(Site("TVTChatBox.OnDelayItemTimer"), [&] { Render(item); });
    }
    FReplaying = false;
    FDelayTimer.stop();
}

namespace
{
// The arguments of every message add.
TChatMessageParts Parts(bool received, const QString &senderName, int userId,
                        const QString &timeText, const QString &msgId, const QString &fontText,
                        bool grey, bool flag, bool bubble)
{
    TChatMessageParts parts;
    parts.Received = received;
    parts.SenderName = senderName;
    parts.UserId = userId;
    parts.TimeText = timeText;
    parts.MsgId = msgId;
    parts.FontText = fontText;
    parts.Grey = grey;
    parts.AutoReply = received && flag;
    parts.ResendLink = !received && flag;
    parts.Bubble = bubble;
    return parts;
}
} // namespace

void TVTChatBox::AddRecvMessage(const QString &senderName, int userId, const QString &extraText,
                                const QString &timeText, const QString &msgId,
                                const QString &content, const QString &fontText, bool grey,
                                const QString &objectList, bool autoReply, bool bubble)
{
    UIGuarded(Site("TVTChatBox.AddRecvMessage"), [&] {
        TDelayItem item;
        item.Message = {
            true,
            Parts(true, senderName, userId, timeText, msgId, fontText, grey, autoReply, bubble),
            extraText, content, objectList};
        Add(std::move(item));
    });
}

void TVTChatBox::AddSendMessage(const QString &senderName, int userId, const QString &extraText,
                                const QString &timeText, const QString &msgId,
                                const QString &content, const QString &fontText, bool grey,
                                const QString &objectList, bool resendLink, bool bubble)
{
    UIGuarded(Site("TVTChatBox.AddSendMessage"), [&] {
        TDelayItem item;
        item.Message = {
            false,
            Parts(false, senderName, userId, timeText, msgId, fontText, grey, resendLink, bubble),
            extraText, content, objectList};
        Add(std::move(item));
    });
}

void TVTChatBox::AddRecvGroupMessage(const QString &senderName, int userId,
                                     const QString &extraText, const QString &timeText,
                                     const QString &msgId, const QString &content,
                                     const QString &fontText, bool grey, const QString &objectList,
                                     bool bubble)
{
    AddRecvMessage(senderName, userId, extraText, timeText, msgId, content, fontText, grey,
                   objectList, false, bubble);
}

void TVTChatBox::AddRecvRoomMessage(const QString &senderName, int userId, const QString &extraText,
                                    const QString &timeText, const QString &msgId,
                                    const QString &content, const QString &fontText, bool grey,
                                    const QString &objectList, bool bubble)
{
    AddRecvMessage(senderName, userId, extraText, timeText, msgId, content, fontText, grey,
                   objectList, false, bubble);
}

void TVTChatBox::AddSendGroupMessage(const QString &senderName, int userId,
                                     const QString &extraText, const QString &timeText,
                                     const QString &msgId, const QString &content,
                                     const QString &fontText, bool grey, const QString &objectList,
                                     bool bubble)
{
    AddSendMessage(senderName, userId, extraText, timeText, msgId, content, fontText, grey,
                   objectList, false, bubble);
}

void TVTChatBox::AddSendRoomMessage(const QString &senderName, int userId, const QString &extraText,
                                    const QString &timeText, const QString &msgId,
                                    const QString &content, const QString &fontText, bool grey,
                                    const QString &objectList, bool bubble)
{
    AddSendMessage(senderName, userId, extraText, timeText, msgId, content, fontText, grey,
                   objectList, false, bubble);
}

void TVTChatBox::AddRecvWebVisitorMessage(const QString &senderName, const QString &timeText,
                                          const QString &msgId, const QString &content,
                                          const QString &fontText, bool grey)
{
    AddRecvMessage(senderName, 0, QString(), timeText, msgId, content, fontText, grey, QString(),
                   false, false);
}

void TVTChatBox::AddSendWebVisitorMessage(const QString &senderName, const QString &timeText,
                                          const QString &msgId, const QString &content,
                                          const QString &fontText, bool grey)
{
    AddSendMessage(senderName, 0, QString(), timeText, msgId, content, fontText, grey, QString(),
                   false, false);
}

void TVTChatBox::Internal_AddMessage(const TMessage &message)
{
    UIGuarded(Site(message.Received ? "TVTChatBox.Internal_AddRecvMessage"
                                    : "TVTChatBox.Internal_AddSendMessage"),
              [&] {
                  TChatRenderEnv env;
                  env.WaitingImagePath = WaitingImagePath;
                  env.WaitingFilePath = WaitingFilePath;
                  env.ObjectFolder = ObjectFolder;
                  env.Vouched = &FVouched;
                  for (const TEmotionItem &emotion : ResourceManager().Emotions)
                      env.Emotions.push_back({emotion.Code, emotion.FileName});
                  env.IconFile = [](const QString &path) {
                      return ResourceManager().GetSystemIconFile(path);
                  };
                  // Sizes known already; the others are read on the worker with
                  // the pixels (PlaceImages).
                  env.ShowSize = [this](const QString &file, int &width, int &height) {
                      return BestImgShowSize(KnownNaturalSize(file), width, height);
                  };
                  TChatMessageParts parts = message.Parts;
                  if (!message.ExtraText.isEmpty())
                      parts.SenderName += message.ExtraText;
                  const QString content = GetSuperObjects(message.Content, message.ObjectList, env);
                  AppendEntry(QStringLiteral("msg_") + parts.MsgId,
                              BuildMessageHtml(parts, content));
              });
}

void TVTChatBox::AppendEntry(const QString &id, const QString &html)
{
    // Link addresses count within the entry, so a message's links carry
    // the addresses every other message's do and add no formats.
    QStringList links;
    TAdaptedChatHtml adapted = AdaptChatHtml(QStringLiteral("<div style=\"%1\">").arg(LineStyle) +
                                                 html + QStringLiteral("</div>"),
                                             [&links](const QString &address) {
                                                 qsizetype n = links.indexOf(address);
                                                 if (n < 0) {
                                                     n = links.size();
                                                     links << address;
                                                 }
                                                 return TokenPrefix + QString::number(n + 1);
                                             });
    QTextDocument *document = FWebBrowser->document();
    // Parsed apart: the first block of inserted HTML merges into the block
    // it lands in and would lose its own format (margins, bubble colour).
    if (!FParsed) {
        FParsed = std::make_unique<QTextDocument>();
        FParsed->setUndoRedoEnabled(false);
    }
    QTextDocument &parsed = *FParsed;
    if (parsed.defaultStyleSheet() != document->defaultStyleSheet())
        parsed.setDefaultStyleSheet(document->defaultStyleSheet());
    parsed.setDefaultFont(document->defaultFont());
    parsed.setHtml(adapted.Html);
    FixLineHeights(parsed);
    const QTextBlockFormat firstFormat = parsed.begin().blockFormat();
    if (FBatches > 0 && FBatchCursor.isNull()) {
        FBatchCursor = QTextCursor(document);
        FBatchCursor.beginEditBlock();
    }
    QTextCursor cursor(document);
    // One edit: the document is laid out once, not again after each picture
    // (a long paragraph with many pictures would be laid out as often).
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (!FEntries.empty())
        cursor.insertBlock(firstFormat, QTextCharFormat());
    else
        cursor.setBlockFormat(firstFormat);
    const int start = cursor.position();
    if (FlatBlocks(parsed))
        AppendBlocks(cursor, parsed);
    else
        cursor.insertFragment(QTextDocumentFragment(&parsed));
    std::vector<TPicture> pictures = PlaceImages(start, adapted.Images);
    cursor.endEditBlock();
    // The end from the count of characters: a cursor moved there would
    // shape the last line again to learn where it stands.
    const int end = document->characterCount() - 1;
    TEntry entry{++FNextSerial,
                 id,
                 start,
                 end - start,
                 std::move(adapted.Ids),
                 std::move(links),
                 std::move(adapted.LinkIds),
                 std::move(pictures)};
    // An id shown before is kept once: the entries share its text.
    for (QString &each : entry.Ids)
        CountId(each);
    for (TPicture &picture : entry.Pictures) {
        if (!picture.Pending.isEmpty())
            Await(picture.Pending, entry.Serial);
        if (const auto known = FIdCount.constFind(picture.Id); known != FIdCount.cend())
            picture.Id = known.key();
        if (const auto known = FVouched.constFind(picture.OpenPath); known != FVouched.cend())
            picture.OpenPath = *known;
    }
    for (auto &link : entry.LinkIds)
        if (const auto known = FIdCount.constFind(link.first); known != FIdCount.cend())
            link.first = known.key();
    if (!id.isEmpty())
        CountId(entry.Id);
    FEntries.push_back(std::move(entry));
    if (AutoScrollToEnd)
        FInternalAutoScrollToEnd = true;
    UpdateScrollBars();
}

void TVTChatBox::CountId(QString &id)
{
    const auto known = FIdCount.find(id);
    if (known == FIdCount.end()) {
        FIdCount.insert(id, 1);
        return;
    }
    id = known.key();
    ++known.value();
}

QSize TVTChatBox::KnownNaturalSize(const QString &file) const
{
    const auto known = FNaturalSizes.constFind(file);
    if (known == FNaturalSizes.cend())
        return {};
    const QFileInfo info(file);
    return known->Modified == info.lastModified() && known->Bytes == info.size() ? known->Size
                                                                                 : QSize();
}

QSize TVTChatBox::NaturalSize(const QString &file, QString *failure)
{
    // Read once while the file stays as it was: the same emotions and
    // pictures recur in every other message.
    const QFileInfo info(file);
    if (const auto known = FNaturalSizes.constFind(file); known != FNaturalSizes.cend() &&
                                                          known->Modified == info.lastModified() &&
                                                          known->Bytes == info.size())
        return known->Size;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid()) {
        if (failure)
            *failure = reader.errorString();
        FNaturalSizes.remove(file);
        return {};
    }
    FNaturalSizes.insert(file, {size, info.lastModified(), info.size()});
    return size;
}

namespace
{
QTextImageFormat ShownFormat(const QUrl &name, QSize shown, const QString &file, bool inLine)
{
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    format.setVerticalAlignment(inLine ? QTextCharFormat::AlignNormal
                                       : QTextCharFormat::AlignMiddle);
    format.setProperty(TVTChatBox::FileProperty, file);
    return format;
}
} // namespace

QTextImageFormat TVTChatBox::ImageFormat(const QString &file, int width, int height,
                                         QString &failure, int fitHeight)
{
    QTextImageFormat format;
    const QSize natural = NaturalSize(file, &failure);
    if (!natural.isValid())
        return format;
    QSize shown = width > 0 && height > 0 ? QSize(width, height) : natural;
    if (fitHeight > 0 && shown.height() > fitHeight)
        shown = shown.scaled(QSize(shown.width(), fitHeight), Qt::KeepAspectRatio);
    const QString key = QStringLiteral("%1|%2x%3").arg(file).arg(shown.width()).arg(shown.height());
    QUrl name = FImageNames.value(key);
    if (name.isEmpty()) {
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        if (reader.supportsAnimation() && reader.imageCount() != 1)
            name = ChatBoxMovies().Attach(file, shown == natural ? QSize() : shown,
                                          FWebBrowser->document(), FWebBrowser->viewport());
        if (name.isEmpty()) {
            if (shown != natural)
                reader.setScaledSize(shown);
            const QImage image = reader.read();
            if (image.isNull()) {
                failure = reader.errorString();
                return format;
            }
            name = AddPictureResource(image);
        }
        FImageNames.insert(key, name);
    }
    return ShownFormat(name, shown, file, fitHeight > 0);
}

std::vector<TVTChatBox::TPicture>
TVTChatBox::PlaceImages(int from, const std::vector<TChatImagePlace> &images)
{
    std::vector<TPicture> pictures;
    QTextDocument *document = FWebBrowser->document();
    // The placeholders from one reading of the text, the n-th for the n-th
    // picture (a search per picture would read a long paragraph each time).
    std::vector<int> positions;
    for (QTextBlock block = document->findBlock(from);
         block.isValid() && positions.size() < images.size(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = std::max<qsizetype>(0, from - block.position());
             i < text.size() && positions.size() < images.size(); ++i)
            if (text[i] == QChar(ChatImagePlaceholder))
                positions.push_back(block.position() + int(i));
    }
    int removed = 0; // a picture that cannot be shown takes its place with it
    for (size_t n = 0; n < positions.size(); ++n) {
        const TChatImagePlace &place = images[n];
        QTextCursor cursor(document);
        cursor.setPosition(positions[n] - removed);
        cursor.setPosition(positions[n] - removed + 1, QTextCursor::KeepAnchor);
        // An emotion (a picture of no size, id or action of its own) keeps
        // to the height of its text, so its line is as high as the others.
        const bool emotion =
            place.Width <= 0 && place.Height <= 0 && place.Id.isEmpty() && place.OpenPath.isEmpty();
        const int fit = emotion ? int(QFontMetricsF(cursor.charFormat().font()).ascent()) : 0;
        // A message picture not shown before is read on the worker.
        if (IsMessagePicture(place) && !ShownBefore(place)) {
            PlaceWaiting(cursor, place);
            pictures.push_back(
                {positions[n] - removed - from, place.Id, place.OpenPath, place.File});
            continue;
        }
        QString failure;
        QTextImageFormat format = ImageFormat(place.File, place.Width, place.Height, failure, fit);
        if (!format.isValid() || format.name().isEmpty()) {
            // A picture that cannot be shown renders as nothing.
            cursor.removeSelectedText();
            ++removed;
            continue;
        }
        InsertPicture(cursor, format, place.Title);
        if (!place.Id.isEmpty() || !place.OpenPath.isEmpty())
            pictures.push_back({positions[n] - removed - from, place.Id, place.OpenPath, {}});
    }
    return pictures;
}

bool TVTChatBox::IsMessagePicture(const TChatImagePlace &place) const
{
    return place.Id.startsWith(QLatin1String("img_")) && place.File != WaitingImagePath;
}

bool TVTChatBox::ShownBefore(const TChatImagePlace &place) const
{
    const QSize natural = KnownNaturalSize(place.File);
    int width = place.Width, height = place.Height;
    if (!natural.isValid() ||
        ((width <= 0 || height <= 0) && !BestImgShowSize(natural, width, height)))
        return false;
    return FImageNames.contains(QStringLiteral("%1|%2x%3").arg(place.File).arg(width).arg(height));
}

void TVTChatBox::InsertPicture(QTextCursor &cursor, const QTextImageFormat &format,
                               const QString &title)
{
    QTextCharFormat around = cursor.charFormat();
    around.merge(format);
    QTextImageFormat image = around.toImageFormat();
    image.setProperty(QTextFormat::ObjectType, QTextFormat::ImageObject);
    image.setToolTip(title);
    cursor.insertImage(image);
}

void TVTChatBox::PlaceWaiting(QTextCursor &cursor, const TChatImagePlace &place)
{
    QString failure;
    QTextImageFormat waiting = ImageFormat(WaitingImagePath, 0, 0, failure);
    if (waiting.name().isEmpty()) {
        // No waiting picture to show: a blank of its usual size holds the place.
        const QUrl blank(QStringLiteral("vtimg:blank"));
        QTextDocument *document = FWebBrowser->document();
        if (document->resource(QTextDocument::ImageResource, blank).isNull()) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            document->addResource(QTextDocument::ImageResource, blank, pixmap);
        }
        waiting = ShownFormat(blank, QSize(16, 16), QString(), false);
    }
    InsertPicture(cursor, waiting, place.Title);
}

int TVTChatBox::EntryIndexBySerial(quint64 serial) const
{
    const auto found =
        std::lower_bound(FEntries.begin(), FEntries.end(), serial,
                         [](const TEntry &entry, quint64 wanted) { return entry.Serial < wanted; });
    return found != FEntries.end() && found->Serial == serial ? int(found - FEntries.begin()) : -1;
}

void TVTChatBox::RemovePicture(size_t index, size_t picture)
{
    TEntry &entry = FEntries[index];
    const int offset = entry.Pictures[picture].Offset;
    QTextCursor cursor(FWebBrowser->document());
    cursor.setPosition(entry.Start + offset);
    cursor.setPosition(entry.Start + offset + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    entry.Pictures.erase(entry.Pictures.begin() + std::ptrdiff_t(picture));
    for (TPicture &each : entry.Pictures)
        if (each.Offset > offset)
            --each.Offset;
    --entry.Length;
    for (size_t n = index + 1; n < FEntries.size(); ++n)
        --FEntries[n].Start;
}

void TVTChatBox::Await(const QString &file, quint64 serial)
{
    std::vector<quint64> &waiting = FPendingPictures[file];
    if (waiting.empty())
        FPictureLoader->Request(file);
    if (std::find(waiting.begin(), waiting.end(), serial) == waiting.end())
        waiting.push_back(serial);
}

QUrl TVTChatBox::AddPictureResource(QImage image)
{
    const QUrl name(QStringLiteral("vtimg:%1").arg(++FNextResource));
    FWebBrowser->document()->addResource(QTextDocument::ImageResource, name,
                                         QPixmap::fromImage(std::move(image)));
    return name;
}

void TVTChatBox::OnPictureDecoded(TDecodedPicture picture)
{
    FArrived.push_back(std::move(picture));
    PostLanding();
}

void TVTChatBox::PostLanding()
{
    if (FLandingPosted)
        return;
    FLandingPosted = true;
    // Queued behind what the worker handed over in this pass: a message's
    // pictures read together land together, and the box relays out once,
    // not once per picture with every picture shown before.
    QMetaObject::invokeMethod(
        this, [this] { UIGuarded(Site("TVTChatBox.OnPictureDecoded"), [&] { LandArrived(); }); },
        Qt::QueuedConnection);
}

void TVTChatBox::LandArrived()
{
    FLandingPosted = false;
    QElapsedTimer spent;
    spent.start();
    QTextCursor edit(FWebBrowser->document());
    edit.beginEditBlock(); // laid out once for every picture landing now
    // A backlog (the main thread was busy while the worker read on) lands
    // over the next passes, a slice each, not in one long pass.
    while (!FArrived.empty() && spent.elapsed() < LandingSliceMs) {
        TDecodedPicture picture = std::move(FArrived.front());
        FArrived.pop_front();
        UIGuarded(Site("TVTChatBox.OnPictureDecoded"), [&] { Land(picture); });
    }
    edit.endEditBlock();
    if (!FArrived.empty())
        PostLanding();
}

void TVTChatBox::Land(TDecodedPicture &picture)
{
    const auto waiting = FPendingPictures.find(picture.File);
    if (waiting == FPendingPictures.end())
        return;
    const std::vector<quint64> serials = std::move(waiting.value());
    FPendingPictures.erase(waiting);
    const bool ok = picture.Ok(); // its image is taken below
    QTextImageFormat shown;
    if (ok) {
        FNaturalSizes.insert(picture.File, {picture.Natural, picture.Modified, picture.Bytes});
        const QString key = QStringLiteral("%1|%2x%3")
                                .arg(picture.File)
                                .arg(picture.Shown.width())
                                .arg(picture.Shown.height());
        QUrl name = FImageNames.value(key);
        if (name.isEmpty() && picture.Animated)
            name = ChatBoxMovies().Attach(
                picture.File, picture.Shown == picture.Natural ? QSize() : picture.Shown,
                FWebBrowser->document(), FWebBrowser->viewport());
        if (name.isEmpty())
            name = AddPictureResource(std::move(picture.Image));
        FImageNames.insert(key, name);
        shown = ShownFormat(name, picture.Shown, picture.File, false);
        // A downloaded picture waited under the loading title.
        shown.setToolTip(QStringLiteral("双击查看原图"));
    } else {
        // Renders as nothing, whichever way the file came; the reason is
        // told once.
        ReportUIFailure(Site("TVTChatBox.OnPictureDecoded"),
                        QStringLiteral("%1: %2").arg(picture.Failure, picture.File));
    }
    for (const quint64 serial : serials) {
        const int index = EntryIndexBySerial(serial);
        if (index < 0)
            continue; // removed meanwhile
        TEntry *entry = &FEntries[size_t(index)];
        // From the last: a picture removed moves none of those still to do.
        for (size_t n = entry->Pictures.size(); n-- > 0;) {
            TPicture &place = entry->Pictures[n];
            if (place.Pending != picture.File)
                continue;
            place.Pending.clear();
            if (!ok) {
                RemovePicture(size_t(index), n);
                continue;
            }
            QTextCursor cursor(FWebBrowser->document());
            cursor.setPosition(entry->Start + place.Offset);
            cursor.setPosition(entry->Start + place.Offset + 1, QTextCursor::KeepAnchor);
            QTextImageFormat format = cursor.charFormat().toImageFormat();
            format.merge(shown);
            cursor.setCharFormat(format);
        }
    }
}

void TVTChatBox::UpdateSuperObjectStatus(const QString &element, const QString &file)
{
    UIGuarded(Site("TVTChatBox.UpdateSuperObjectStatus"), [&] {
        const bool picture = element.contains(QLatin1String("[Msg_Image]"), Qt::CaseInsensitive);
        const bool isFile = element.contains(QLatin1String("[Msg_File]"), Qt::CaseInsensitive);
        if (!picture && !isFile)
            return;
        const QString id = (picture ? QStringLiteral("img_") : QStringLiteral("file_")) +
                           GetSuperObjectMD5(element);
        if (!FIdCount.contains(id))
            return;
        UpdateImages(id, file, picture, -1);
    });
}

void TVTChatBox::UpdateSuperObjectStatus(const QString &msgId, const QString &element,
                                         const QString &file)
{
    UIGuarded(Site("TVTChatBox.UpdateSuperObjectStatus"), [&] {
        const int entry = EntryIndexOf(QStringLiteral("msg_") + msgId);
        if (entry < 0)
            return;
        const bool picture = element.contains(QLatin1String("[Msg_Image]"), Qt::CaseInsensitive);
        if (!picture && !element.contains(QLatin1String("[Msg_File]"), Qt::CaseInsensitive))
            return;
        const QString id = (picture ? QStringLiteral("img_") : QStringLiteral("file_")) +
                           GetSuperObjectMD5(element);
        UpdateImages(id, file, picture, entry);
    });
}

void TVTChatBox::UpdateImages(const QString &id, const QString &file, bool picture, int only)
{
    // The places first: an element that no message shows (past a message's
    // pictures, or its message gone) costs nothing, not even a look at the
    // file.
    std::vector<size_t> entries;
    const auto look = [&](size_t index) {
        const std::vector<TPicture> &pictures = FEntries[index].Pictures;
        if (std::any_of(pictures.begin(), pictures.end(),
                        [&](const TPicture &each) { return each.Id == id; }))
            entries.push_back(index);
    };
    if (only >= 0)
        look(size_t(only));
    else
        for (size_t index = 0; index < FEntries.size(); ++index)
            look(index);
    if (entries.empty())
        return;
    // The downloaded file is one the window stored: it may be opened.
    const QString vouched = VouchedObjectPath(file, ObjectFolder);
    if (vouched.isEmpty())
        return;
    const QString &kept = *FVouched.insert(vouched);
    if (!picture) {
        UpdateFileIcons(id, kept, entries);
        return;
    }
    // Read on the worker within the picture budget, like a picture on disk
    // when its message came: the waiting picture stands in until it lands.
    for (const size_t index : entries) {
        TEntry &entry = FEntries[index];
        for (TPicture &each : entry.Pictures)
            if (each.Id == id) {
                each.OpenPath = kept;
                each.Pending = kept;
            }
        Await(kept, entry.Serial);
    }
}

void TVTChatBox::UpdateFileIcons(const QString &id, const QString &file,
                                 const std::vector<size_t> &entries)
{
    // The type's icon: one of our own small pictures, read once.
    const QString icon = ResourceManager().GetSystemIconFile(file);
    QString failure;
    const QTextImageFormat shown = ImageFormat(icon, 20, 20, failure);
    if (shown.name().isEmpty())
        return;
    QTextCursor edit(FWebBrowser->document());
    edit.beginEditBlock(); // laid out once for every icon changed
    for (const size_t index : entries) {
        const TEntry &entry = FEntries[index];
        for (const TPicture &each : entry.Pictures) {
            if (each.Id != id)
                continue;
            QTextCursor cursor(FWebBrowser->document());
            cursor.setPosition(entry.Start + each.Offset);
            cursor.setPosition(entry.Start + each.Offset + 1, QTextCursor::KeepAnchor);
            QTextImageFormat format = cursor.charFormat().toImageFormat();
            format.setName(shown.name());
            format.setWidth(shown.width());
            format.setHeight(shown.height());
            format.setProperty(FileProperty, icon);
            cursor.setCharFormat(format);
        }
    }
    edit.endEditBlock();
}

void TVTChatBox::DisableLinks(const TEntry &entry, const QString &id)
{
    const auto link = std::find_if(entry.LinkIds.begin(), entry.LinkIds.end(),
                                   [&](const auto &each) { return each.first == id; });
    if (link == entry.LinkIds.end())
        return;
    std::vector<std::pair<int, int>> ranges;
    ForFragments(FWebBrowser->document(), entry.Start, entry.Start + entry.Length,
                 [&](const QTextFragment &fragment) {
                     const QTextCharFormat format = fragment.charFormat();
                     if (format.isAnchor() && format.anchorHref() == link->second)
                         ranges.push_back({fragment.position(), fragment.length()});
                 });
    for (const auto &[position, length] : ranges) {
        QTextCursor cursor(FWebBrowser->document());
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        // Grey plain text that leads nowhere; the element stays findable.
        // (The token stays: another link to the same address keeps working.)
        format.setAnchorHref(QString());
        format.setForeground(DisabledLinkColor);
        format.setFontUnderline(false);
        cursor.setCharFormat(format);
    }
}

void TVTChatBox::DisabledAllNoHintAutoWriteBackLinks()
{
    UIGuarded(Site("TVTChatBox.DisabledAllNoHintAutoWriteBackLinks"), [&] {
        const QString id = QStringLiteral("NoHintAutoWriteBack");
        if (!FIdCount.contains(id))
            return;
        for (const TEntry &entry : FEntries)
            DisableLinks(entry, id);
    });
}

void TVTChatBox::DisabledAllRecentMessageLinks(const QString &msgId)
{
    UIGuarded(Site("TVTChatBox.DisabledAllRecentMessageLinks"), [&] {
        const QString name = QStringLiteral("ResendMessage") + msgId;
        const TEntry *entry = EntryOf(name);
        if (entry)
            DisableLinks(*entry, name);
    });
}

void TVTChatBox::Navigate(const QString &rawUrl)
{
    QString url = rawUrl;
    url.replace(QLatin1String("%20"), QLatin1String(" "));
    if (url.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        // Only a real web address reaches the desktop's browser.
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (parsed.isValid() && !parsed.host().isEmpty() &&
            (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            OpenWebLink(url);
        return;
    }
    if (Contains(url, "about:onselectstart")) {
        FInternalAutoScrollToEnd = false;
        return;
    }
    if (Contains(url, "about:useridpopmenu")) {
        bool ok = false;
        int userId = After(url, QStringLiteral("about:useridpopmenu")).toInt(&ok);
        if (!ok)
            userId = 0;
        if (const auto handler = OnUserIdPopMenu)
            handler(this, userId);
        return;
    }
    if (Contains(url, "about:popmenu")) {
        if (const auto handler = OnPopupMenu)
            handler(this);
        return;
    }
    if (Contains(url, "about:OpenImage") || Contains(url, "about:OpenFile")) {
        const bool image = Contains(url, "about:OpenImage");
        // Only a path this box rendered, as it rendered it.
        const QString path = After(rawUrl, image ? QStringLiteral("about:OpenImage")
                                                 : QStringLiteral("about:OpenFile"));
        if (!FVouched.contains(path) || !QFileInfo(path).isFile())
            return;
        if (image)
            OpenImageViewerForm(path);
        else if (const TChatBoxFileOpener opener = FileOpener())
            opener(path);
        return;
    }
    if (rawUrl.contains(QLatin1String("about:ResendMessage"))) {
        const QString msgId = After(rawUrl, QStringLiteral("about:ResendMessage"));
        DisabledAllRecentMessageLinks(msgId);
        if (const auto handler = OnResendMessage)
            handler(this, msgId);
        return;
    }
    if (Contains(url, "about:NoHintAutoWriteBack")) {
        DisabledAllNoHintAutoWriteBackLinks();
        if (const auto handler = OnNoHintAutoWriteBack)
            handler(this);
        return;
    }
    if (const auto handler = OnCustomBeforeNavigate2)
        handler(this, rawUrl);
}

void TVTChatBox::UpdateScrollBars()
{
    // In a batch the view's own bar moves as the document does (the clear
    // empties it): the skinned bar follows once, at the batch's end.
    if (FBatches > 0)
        return;
    UIGuarded(Site("TVTChatBox.UpdateScrollBars"), [&] {
        QScrollBar *bar = FWebBrowser->verticalScrollBar();
        if (FInternalAutoScrollToEnd && bar->value() != bar->maximum()) {
            bar->setValue(bar->maximum()); // comes back here through valueChanged
            return;
        }
        const int clientHeight = FWebBrowser->viewport()->height();
        const int scrollHeight = bar->maximum() + clientHeight;
        const bool visible = bar->maximum() > 0 && clientHeight > 0;
        if (visible == FVertScrollBar->isHidden()) {
            FVertScrollBar->setVisible(visible);
            LayOutChildren();
        }
        if (!visible)
            return;
        FVertScrollBar->SetMax(bar->maximum());
        FVertScrollBar->SetPageSize(
            int(qint64(scrollHeight - clientHeight) * clientHeight / scrollHeight));
        FVertScrollBar->SetPosition(bar->value());
    });
}

void TVTChatBox::WebBrowserScrollDown(int pixels)
{
    UIGuarded(Site("TVTChatBox.WebBrowserScrollDown"), [&] {
        FInternalAutoScrollToEnd = false;
        QScrollBar *bar = FWebBrowser->verticalScrollBar();
        const int position = bar->value();
        if (position < bar->maximum())
            bar->setValue(std::min(position + pixels, bar->maximum()));
        UpdateScrollBars();
    });
}

void TVTChatBox::WebBrowserScrollUp(int pixels)
{
    UIGuarded(Site("TVTChatBox.WebBrowserScrollUp"), [&] {
        FInternalAutoScrollToEnd = false;
        QScrollBar *bar = FWebBrowser->verticalScrollBar();
        const int position = bar->value();
        if (position > bar->minimum())
            bar->setValue(std::max(position - pixels, bar->minimum()));
        UpdateScrollBars();
    });
}

void TVTChatBox::Copy()
{
    UIGuarded(Site("TVTChatBox.Copy"), [&] { FWebBrowser->copy(); });
}

void TVTChatBox::SelectAll()
{
    UIGuarded(Site("TVTChatBox.SelectAll"), [&] { FWebBrowser->selectAll(); });
}

int TVTChatBox::ImagePositionAt(const QPoint &viewPos) const
{
    const QPoint docPos = viewPos + QPoint(FWebBrowser->horizontalScrollBar()->value(),
                                           FWebBrowser->verticalScrollBar()->value());
    QTextDocument *document = FWebBrowser->document();
    const int hit = document->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (hit < 0)
        return -1;
    for (const int position : {hit, hit - 1}) {
        if (position < 0)
            continue;
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        if (cursor.selectedText() == QString(QChar::ObjectReplacementCharacter) &&
            cursor.charFormat().isImageFormat())
            return position;
    }
    return -1;
}

QString TVTChatBox::PictureIdAt(int position) const
{
    const TPicture *picture = PictureAt(position);
    return picture ? picture->Id : QString();
}

QString TVTChatBox::ImageFileAt(const QPoint &viewPos) const
{
    return UIGuarded(Site("TVTChatBox.ImageFileAt"), [&] {
        const int position = ImagePositionAt(viewPos);
        if (position < 0)
            return QString();
        QTextCursor cursor(FWebBrowser->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().property(FileProperty).toString();
    });
}

void TVTChatBox::DoMouseWheel(bool down)
{
    if (down)
        WebBrowserScrollDown(WheelStep);
    else
        WebBrowserScrollUp(WheelStep);
}

bool TVTChatBox::eventFilter(QObject *watched, QEvent *event)
{
    return UIGuarded(Site("TVTChatBox.eventFilter"), [&] {
        if (watched == FVertScrollBar && event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            FInternalAutoScrollToEnd = false;
            return false;
        }
        if (watched != FWebBrowser->viewport())
            return false;
        switch (event->type()) {
        case QEvent::Wheel: {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                DoMouseWheel(delta < 0);
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int position = ImagePositionAt(mouse->position().toPoint());
            if (position < 0)
                return false;
            if (const TPicture *picture = PictureAt(position);
                picture && !picture->OpenPath.isEmpty())
                Navigate(QStringLiteral("about:OpenImage") + picture->OpenPath);
            return true;
        }
        case QEvent::ToolTip: {
            const auto *help = static_cast<QHelpEvent *>(event);
            const int position = ImagePositionAt(help->pos());
            QString tip;
            if (position >= 0) {
                QTextCursor cursor(FWebBrowser->document());
                cursor.setPosition(position + 1);
                tip = cursor.charFormat().toolTip();
            }
            ShowPlainToolTip(help->globalPos(), tip, FWebBrowser->viewport());
            return true;
        }
        default:
            return false;
        }
    });
}
