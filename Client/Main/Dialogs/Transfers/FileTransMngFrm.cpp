#include "FileTransMngFrm.h"

#include "ClientSession.h"
#include "FileTransAnswers.h"
#include "LocalFiles.h"
#include "ShellButton.h"
#include "VTBugReport.h"
#include "VTCore_FileTrans.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"
#include "uDialogWizard.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, FileTransMngFrmUnit, method};
}

constexpr int RowKind = 1;
constexpr int NameLeft = 52;
constexpr int NameTop = 8;
constexpr int LineHeight = 22;
constexpr int IconSize = 32;
constexpr TColor Grey = 0x7F7F7F;
constexpr TColor Green = 0x008000;

TRowLayout MngRowLayout()
{
    TRowLayout layout;
    layout.TextLeft = NameLeft;
    layout.TextTop = NameTop;
    layout.TextHeight = LineHeight;
    layout.RightMargin = 4;
    layout.Elide = true;
    return layout;
}

FontSpec Ink(TColor colour, bool underline = false)
{
    FontSpec font = TVTRowPainter::Font(MngRowLayout(), colour);
    font.Underline = underline;
    return font;
}

TColor InkColour(TFileTransInk ink)
{
    switch (ink) {
    case TFileTransInk::Name:
        return UILinkColor;
    case TFileTransInk::Green:
        return Green;
    default:
        return Grey;
    }
}

// Text drawn from left, cut with an ellipsis at right; the x after it.
int DrawPiece(QPainter &graphics, const QString &text, const FontSpec &font, int left, int right,
              int top)
{
    if (left >= right || text.isEmpty())
        return left;
    const QFont pixel = font.ToPixelFont();
    const QString shown = QFontMetrics(pixel).elidedText(text, Qt::ElideRight, right - left);
    TSkinHelper::DrawRectText(graphics, shown, font, QRect(left, top, right - left, LineHeight));
    return left + TSkinHelper::GetTextWidth(graphics, shown, pixel);
}

QPointer<TfrmFileTransMng> &Instance()
{
    static QPointer<TfrmFileTransMng> form;
    return form;
}

// Both lists' rows for a script, keyed by sid: the received rows, then the
// sent ones.
class TBothLists : public QObject, public IVTRowActivation
{
public:
    TBothLists(TFileTransMngView *received, TFileTransMngView *sent, QWidget *parent)
        : QObject(parent), FLists{received, sent}
    {
        setObjectName(QStringLiteral("FileTransMngRows"));
    }
    std::vector<TVTActivationRow> ActivationRows() const override
    {
        std::vector<TVTActivationRow> rows;
        for (const TFileTransMngView *list : FLists)
            for (TVTActivationRow &row : list->ActivationRows())
                rows.push_back(std::move(row));
        return rows;
    }
    bool ActivateRow(const QString &key) override
    {
        for (TFileTransMngView *list : FLists)
            if (list->ActivateRow(key))
                return true;
        return false;
    }

private:
    TFileTransMngView *FLists[2];
};

} // namespace

// ---- TFileTransMngView.

TFileTransMngView::TFileTransMngView(bool sent, QWidget *parent) : TVTListView(parent), FSent(sent)
{
    setObjectName(sent ? QStringLiteral("zvSendFiles") : QStringLiteral("zvRecvFiles"));
    SetRowLayout(MngRowLayout());
    SetModel(&FModel);
    OnDrawRow = [this](QPainter &graphics, const TListRow &row, const TZone &zone,
                       const QRect &rect) {
        if (const TFileTransCopy *copy = AtKey(row.Key.Id))
            DrawRow(graphics, *copy, zone, rect);
    };
    SetColor(clWhite);
    SetTransparent(false);
    SetOnDrawBackground([](QObject *, QPainter &graphics, const QRect &rect) {
        graphics.fillRect(rect, Qt::white);
        graphics.setPen(ThemeColor(100));
        graphics.drawRect(rect.adjusted(0, 0, -1, -1));
    });
    Events.OnDrawClient = [this](TZoneSender, QPainter &graphics, const QRect &rect) {
        const QString text = EmptyText();
        if (text.isEmpty())
            return;
        const FontSpec font = Ink(Grey);
        const QFontMetrics metrics(font.ToPixelFont());
        const int x = rect.x() + (rect.width() - 2 - metrics.horizontalAdvance(text)) / 2;
        const int y = rect.y() + (rect.height() - 2 - metrics.height()) / 2;
        TSkinHelper::DrawRectText(graphics, text, font, QRect(x, y, rect.width(), LineHeight));
    };
    Events.OnZoneHitTest = [this](TZoneSender, TZone *zone, const TRect &rect, int x, int y,
                                  int &hitTest) {
        const TFileTransCopy *copy = zone ? AtKey(zone->Data.Id) : nullptr;
        if (!copy)
            return;
        const std::vector<TFileTransLink> links = FileTransMngLinks(*copy);
        const TFileTransLink *link = FileTransLinkAt(links, rect.ToQRect(), {x, y});
        hitTest = link ? link->Index : -1;
        if (link)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    };
    Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int hitTest) {
        if (!zone)
            return;
        zone->SetSelected(true);
        const TFileTransCopy *copy = AtKey(zone->Data.Id);
        if (hitTest >= 0 && copy && OnLink)
            OnLink(QString(copy->Sid), hitTest); // the row may go in the call
    };
}

TFileTransMngView::~TFileTransMngView()
{
    SetModel(nullptr);
}

void TFileTransMngView::SetRows(std::vector<TFileTransCopy> copies)
{
    FRows = std::move(copies);
    Rebuild();
}

void TFileTransMngView::Insert(TFileTransCopy copy)
{
    if (Update(copy))
        return;
    FRows.insert(FRows.begin(), std::move(copy));
    Rebuild();
}

bool TFileTransMngView::Update(TFileTransCopy copy)
{
    const int at = IndexOf(copy.Sid);
    if (at < 0)
        return false;
    const qint64 key = KeyOf(copy.Sid);
    FRows[size_t(at)] = std::move(copy);
    FModel.RowsChanged({{RowKind, key}});
    return true;
}

bool TFileTransMngView::Remove(const QString &sid)
{
    const int at = IndexOf(sid);
    if (at < 0)
        return false;
    FRows.erase(FRows.begin() + at);
    Rebuild();
    return true;
}

void TFileTransMngView::Filter(const QString &text)
{
    FFilter = text;
    Rebuild();
    update();
}

QString TFileTransMngView::EmptyText() const
{
    if (FRows.empty())
        return FSent ? QStringLiteral(u"无发送的文件") : QStringLiteral(u"无接收的文件");
    const bool shown = std::any_of(FRows.begin(), FRows.end(), [&](const TFileTransCopy &copy) {
        return FileTransMngMatches(copy, FFilter);
    });
    return shown ? QString() : QStringLiteral(u"没有找到相关项");
}

const TFileTransCopy *TFileTransMngView::Row(const QString &sid) const
{
    const int at = IndexOf(sid);
    return at < 0 ? nullptr : &FRows[size_t(at)];
}

QRect TFileTransMngView::RowRect(const QString &sid)
{
    EnsureBuilt();
    const TZone *zone = IndexOf(sid) < 0 ? nullptr : ZoneOf({RowKind, KeyOf(sid)});
    return zone ? zone->ClientRect().ToQRect() : QRect();
}

bool TFileTransMngView::ClickLink(const QString &sid, int index)
{
    const TFileTransCopy *row = Row(sid);
    if (!row || !FileTransLinkOf(FileTransMngLinks(*row), index))
        return false;
    if (OnLink)
        OnLink(QString(sid), index);
    return true;
}

std::vector<TVTActivationRow> TFileTransMngView::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    rows.reserve(FRows.size());
    for (const TFileTransCopy &copy : FRows)
        if (FileTransMngMatches(copy, FFilter))
            rows.push_back({copy.Sid, FileTransMngRowText(FileTransMngLook(copy))});
    return rows;
}

bool TFileTransMngView::ActivateRow(const QString &key)
{
    const TFileTransCopy *row = Row(key);
    if (!row)
        return false;
    const std::vector<TFileTransLink> links = FileTransMngLinks(*row);
    if (!links.empty() && OnLink)
        OnLink(QString(key), links.front().Index);
    return true;
}

void TFileTransMngView::Rebuild()
{
    Reindex();
    std::vector<TListRow> rows;
    rows.reserve(FRows.size());
    for (size_t i = 0; i < FRows.size(); ++i) {
        TListRow row;
        row.Key = {RowKind, KeyOf(FRows[i].Sid)};
        row.Height = FileTransRowHeight;
        row.Visible = FileTransMngMatches(FRows[i], FFilter);
        rows.push_back(std::move(row));
    }
    FModel.Reset(std::move(rows));
}

void TFileTransMngView::Reindex()
{
    FIndex.clear();
    FIndex.reserve(qsizetype(FRows.size()));
    FIndexByKey.clear();
    QHash<QString, qint64> keys;
    for (size_t i = 0; i < FRows.size(); ++i) {
        const QString &sid = FRows[i].Sid;
        FIndex.insert(sid, int(i));
        const qint64 key = KeyOf(sid);
        keys.insert(sid, key);
        FIndexByKey.insert(key, int(i));
    }
    // A transfer no longer listed gives its key up.
    FKeys = std::move(keys);
}

qint64 TFileTransMngView::KeyOf(const QString &sid)
{
    const auto found = FKeys.constFind(sid);
    if (found != FKeys.cend())
        return found.value();
    const qint64 key = FNextKey++;
    FKeys.insert(sid, key);
    return key;
}

const TFileTransCopy *TFileTransMngView::AtKey(qint64 key) const
{
    const int at = FIndexByKey.value(key, -1);
    return at < 0 || at >= int(FRows.size()) ? nullptr : &FRows[size_t(at)];
}

int TFileTransMngView::IndexOf(const QString &sid) const
{
    return FIndex.value(sid, -1);
}

void TFileTransMngView::DrawRow(QPainter &graphics, const TFileTransCopy &copy, const TZone &zone,
                                const QRect &rect)
{
    const TFileTransMngLook look = FileTransMngLook(copy);
    // An offer stands out lightly, a running transfer as a selected row.
    if (look.State != 3 && !zone.Selected()) {
        TRowState state;
        state.Selected = look.State != 0;
        state.Hot = look.State == 0;
        Painter().DrawBackground(graphics, rect, state);
    }
    if (!look.Icon.isNull())
        graphics.drawImage(
            QRect(rect.x() + 12, rect.y() + (rect.height() - IconSize) / 2, IconSize, IconSize),
            look.Icon);
    const int right = rect.x() + rect.width();
    DrawPiece(graphics, look.Name, Ink(clBlack), rect.x() + NameLeft, right - 4,
              rect.y() + NameTop);
    const int top = rect.y() + FileTransLinkTop;
    const int lineEnd = right - look.LineRight;
    int left = rect.x() + NameLeft;
    for (size_t i = 0; i < look.Pieces.size(); ++i) {
        if (i == 1 && look.SizeGap > 0)
            left += look.SizeGap;
        left = DrawPiece(graphics, look.Pieces[i].Text, Ink(InkColour(look.Pieces[i].Ink)), left,
                         lineEnd, top);
    }
    for (const TFileTransLink &link : look.Links) {
        const QRect box = FileTransLinkRect(link, rect);
        TSkinHelper::DrawRectText(graphics, link.Text,
                                  Ink(UILinkColor, zone.HitTestIndex == link.Index),
                                  QRect(box.left(), top, box.width() + 8, LineHeight));
    }
}

// ---- TfrmFileTransMng.

TfrmFileTransMng::TfrmFileTransMng(TClientSession &session, TFileTransWindowLinks links,
                                   QWidget *parent)
    : TDialogFrame<TVTToolForm>(parent), FSession(session),
      FLinks(CompleteFileTransLinks(session, std::move(links)))
{
    setObjectName(QStringLiteral("frmFileTransMng"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"文件传输管理器"));
    InitFormParams();
    SetDesignClientSize(620, 397);

    auto *lists = new QWidget(this);
    lists->setObjectName(QStringLiteral("zvFileTransMng"));
    placeDesignChild(lists, 8, 8, 604, 350);
    auto *layout = new QVBoxLayout(lists);
    layout->setContentsMargins(0, 0, 0, 0);
    pgctrlClient = new TVTPageControl(lists);
    pgctrlClient->setObjectName(QStringLiteral("pgctrlClient"));
    pgctrlClient->SetTabHeight(28);
    layout->addWidget(pgctrlClient);
    const auto page = [this](const char *name, const char16_t *caption, bool sent) {
        auto *sheet = new TVTTabSheet();
        sheet->setObjectName(QLatin1String(name));
        sheet->SetCaption(QString::fromUtf16(caption));
        sheet->SetPageControl(pgctrlClient);
        auto *fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        auto *view = new TFileTransMngView(sent, sheet);
        fill->addWidget(view);
        view->OnLink = [this, sent](const QString &sid, int index) {
            Guarded(Site(sent ? "TfrmFileTransMng.zvSendFilesClickZone"
                              : "TfrmFileTransMng.zvRecvFilesClickZone"),
                    [&] { LinkClicked(sent, sid, index); });
        };
        return std::pair{sheet, view};
    };
    std::tie(tsRecvFiles, zvRecvFiles) = page("tsRecvFiles", u"文件接收", false);
    std::tie(tsSendFiles, zvSendFiles) = page("tsSendFiles", u"文件发送", true);
    new TBothLists(zvRecvFiles, zvSendFiles, lists);

    edtLookup = new TVTEdit(this);
    edtLookup->setObjectName(QStringLiteral("edtLookup"));
    edtLookup->SetInputHint(QStringLiteral(u"搜索文件 , 文件夹 , 用户(ID/昵称/姓名)"));
    placeDesignChild(edtLookup, 336, 9, 277, 24);
    connect(edtLookup, &QLineEdit::textChanged, this, [this](const QString &text) {
        Guarded(Site("TfrmFileTransMng.edtLookupChange"), [&] { LookupSessions(text.trimmed()); });
    });
    const auto button = [this](const char *name, const char16_t *caption, int x, int width,
                               const char *method, void (TfrmFileTransMng::*click)()) {
        auto *made = new TShellButton(QString::fromUtf16(caption), this);
        made->setObjectName(QLatin1String(name));
        placeDesignChild(made, x, 366, width, 25);
        connect(made, &QAbstractButton::clicked, this,
                [this, method, click] { Guarded(Site(method), [&] { (this->*click)(); }); });
        return made;
    };
    btnBrowsePath =
        button("btnBrowsePath", u"打开文件接收目录", 8, 114, "TfrmFileTransMng.btnBrowsePathClick",
               &TfrmFileTransMng::btnBrowsePathClick);
    btnClear = button("btnClear", u"移除已完成的", 128, 89, "TfrmFileTransMng.btnClearClick",
                      &TfrmFileTransMng::btnClearClick);
    btnClose = new TShellButton(QStringLiteral(u"关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    placeDesignChild(btnClose, 542, 366, 70, 25);
    connect(btnClose, &QAbstractButton::clicked, this, [this] { close(); });
    // The edit sits on the tab row, right of the tabs.
    edtLookup->raise();
    Bind();
    LoadData();
}

TfrmFileTransMng::~TfrmFileTransMng() = default;

TFileTransManager *TfrmFileTransMng::Manager() const
{
    return FSession.FileTrans();
}

void TfrmFileTransMng::Bind()
{
    const auto on = [this](auto signal,
                           void (TfrmFileTransMng::*handler)(const TFileTransSession &),
                           const char *method) {
        connect(&FSession, signal, this, [this, handler, method](const TFileTransSession *s) {
            if (s)
                Guarded(Site(method), [&] { (this->*handler)(*s); });
        });
    };
    using S = TClientSession;
    using F = TfrmFileTransMng;
    on(&S::FileTransStarted, &F::OnClient_NewFileTransSessionExecute,
       "TfrmFileTransMng.OnClient_NewFileTransSessionExecute");
    on(&S::FileTransRemoved, &F::OnClient_RemoveFileTransSessionExecute,
       "TfrmFileTransMng.OnClient_RemoveFileTransSessionExecute");
    on(&S::FileTransRefreshed, &F::OnClient_RefreshFileTransSessionExecute,
       "TfrmFileTransMng.OnClient_RefreshFileTransSessionExecute");
    on(&S::FileTransCompleted, &F::OnClient_RefreshFileTransSessionExecute,
       "TfrmFileTransMng.OnClient_CompleteFileTransSessionExecute");
}

void TfrmFileTransMng::LoadData()
{
    Guarded(Site("TfrmFileTransMng.LoadData"), [&] {
        TFileTransManager *manager = Manager();
        std::vector<TFileTransCopy> all =
            manager ? AllFileTransSessions(*manager) : std::vector<TFileTransCopy>();
        std::vector<TFileTransCopy> received, sent;
        for (TFileTransCopy &copy : all)
            (copy.SenderIsMe ? sent : received).push_back(copy);
        zvRecvFiles->SetRows(std::move(received));
        zvSendFiles->SetRows(std::move(sent));
        pgctrlClient->SetActivePageIndex(FileTransMngStartPage(all));
    });
}

void TfrmFileTransMng::LookupSessions(const QString &text)
{
    zvRecvFiles->Filter(text);
    zvSendFiles->Filter(text);
}

void TfrmFileTransMng::CheckKeepFileTransHint()
{
    const TSystemConfig *config = FSession.SystemConfig();
    TFileTransManager *manager = Manager();
    if (!config || !config->GeneralOptions.KeepFileTransHint || !manager)
        return;
    if (KeepFileTransHintDue(true, AllFileTransSessions(*manager)) && FLinks.Wizard)
        FLinks.Wizard->OpenKeepFileTransForm();
}

void TfrmFileTransMng::OnClient_NewFileTransSessionExecute(const TFileTransSession &session)
{
    TFileTransCopy copy = CopyFileTransSession(session);
    const bool sent = copy.SenderIsMe;
    ViewOf(sent)->Insert(std::move(copy));
    pgctrlClient->SetActivePageIndex(sent ? SentFilesPage : ReceivedFilesPage);
}

void TfrmFileTransMng::OnClient_RemoveFileTransSessionExecute(const TFileTransSession &session)
{
    // The session is still listed; only its sid is read.
    ViewOf(session.SenderIsMe)->Remove(session.SID);
}

void TfrmFileTransMng::OnClient_RefreshFileTransSessionExecute(const TFileTransSession &session)
{
    ViewOf(session.SenderIsMe)->Update(CopyFileTransSession(session));
}

void TfrmFileTransMng::Reread(const QString &sid)
{
    // Calls that change a session without telling: the row reads it again.
    if (TFileTransManager *manager = Manager())
        if (std::optional<TFileTransCopy> copy = FindFileTransCopy(*manager, sid))
            ViewOf(copy->SenderIsMe)->Update(std::move(*copy));
}

void TfrmFileTransMng::LinkClicked(bool sent, const QString &given, int index)
{
    TFileTransManager *manager = Manager();
    // A copy: the call below may free the row that holds the sid.
    const QString sid = given;
    const std::optional<TFileTransCopy> copy =
        manager ? FindFileTransCopy(*manager, sid) : std::nullopt;
    if (!copy)
        return;
    const std::vector<TFileTransLink> links = FileTransMngLinks(*copy);
    const TFileTransLink *link = FileTransLinkOf(links, index);
    if (!link || copy->SenderIsMe != sent)
        return;
    const TSystemConfig *config = FSession.SystemConfig();
    switch (link->Action) {
    case TFileTransAction::Accept:
        AcceptFileTransOffer(*manager, this, *copy,
                             config ? config->FileTransOptions.SavePath : QString(), false);
        return Reread(sid);
    case TFileTransAction::SaveAs:
        return SaveAs(*copy);
    case TFileTransAction::Refuse:
        return manager->AcceptFile(sid, false, QString());
    case TFileTransAction::Cancel:
        return manager->CancelFile(sid);
    case TFileTransAction::SendOffline:
        manager->SendFileByOffline(sid);
        return Reread(sid);
    case TFileTransAction::OpenFolder:
        return RevealOrOpenFolder(
            ReceivedItemPath(*copy, config ? config->FileTransOptions.RenameExecuteFile : true));
    case TFileTransAction::Remove:
        return manager->RemoveCompletedSession(sid, true);
    }
}

void TfrmFileTransMng::SaveAs(const TFileTransCopy &copy)
{
    if (TFileTransManager *manager = Manager()) {
        SaveFileTransOfferAs(*manager, this, copy, false);
        Reread(copy.Sid);
    }
}

void TfrmFileTransMng::btnBrowsePathClick()
{
    const TSystemConfig *config = FSession.SystemConfig();
    const QString path = config ? config->FileTransOptions.SavePath : QString();
    if (!path.isEmpty() && QFileInfo(path).isDir())
        LocalFiles().Open(path);
}

void TfrmFileTransMng::btnClearClick()
{
    if (TFileTransManager *manager = Manager())
        manager->ClearCompletedSessions(true);
}

void TfrmFileTransMng::closeEvent(QCloseEvent *event)
{
    TDialogFrame<TVTToolForm>::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Freed soon: the next open makes a new window.
    if (Instance() == this)
        Instance() = nullptr;
    Guarded(Site("TfrmFileTransMng.FormClose"), [&] { CheckKeepFileTransHint(); });
}

// ---- Unit procedures.

void OpenFileTransMngForm(TClientSession &session, const TFileTransWindowLinks &links)
{
    Guarded(Site("OpenFileTransMngForm"), [&] {
        QMutexLocker locker(&FormListLock());
        QPointer<TfrmFileTransMng> &form = Instance();
        if (!form) {
            form = new TfrmFileTransMng(session, links);
            CentreOnScreen(form);
        }
        BringWindowForward(form);
    });
}

void CloseFileTransMngForm()
{
    Guarded(Site("CloseFileTransMngForm"), [&] {
        QMutexLocker locker(&FormListLock());
        if (TfrmFileTransMng *form = Instance().data()) {
            form->hide();
            form->close();
        }
    });
}

TfrmFileTransMng *FileTransMngForm()
{
    return Instance().data();
}
