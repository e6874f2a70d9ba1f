#include "SelEmotionFrm.h"

#include "ClientSession.h"
#include "EmotionMngFrm.h"
#include "VTBugReport.h"
#include "VTUI_Images.h"
#include "VTUI_ModalForm.h"
#include "VTUI_PageControl.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace EmotionLayout;

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, SelEmotionFrmUnit, method};
}

const QColor FrameColor(0xF2, 0xE8, 0xD6);

// A built-in box: an image box that reports a click inside it.
class TEmotionBox : public TVTImageBox
{
public:
    using TVTImageBox::TVTImageBox;
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool click = FMouseDown && event->button() == Qt::LeftButton &&
                           rect().contains(event->position().toPoint());
        TVTImageBox::mouseReleaseEvent(event);
        if (click && OnClick)
            OnClick();
    }
};

} // namespace

TfrmSelEmotion::TfrmSelEmotion(TClientSession &session, QWidget *owner)
    : TVTSkinPopupForm(owner), FSession(session), pgctrlClient(new TVTPageControl(this)),
      tsSystemEmotions(new TVTTabSheet())
{
    setObjectName(QStringLiteral("frmSelEmotion"));
    Guarded(Site("TfrmSelEmotion.Create"), [&] {
        RunManager = [&session](QWidget *window) { RunEmotionManager(session, window); };
        pgctrlClient->SetStyleName(QStringLiteral("0"));
        pgctrlClient->SetTabHeight(28);
        pgctrlClient->SetTabOrientation(TVTTabOrientation::toBottom);
        pgctrlClient->SetAlwaysShowFirstPage(true);
        pgctrlClient->SetShowAttachButton(true);
        pgctrlClient->setFocusPolicy(Qt::NoFocus);
        pgctrlClient->OnAttachBtnClick = [this](QObject *) { pgctrlClientAttachBtnClick(); };
        tsSystemEmotions->SetCaption(QString::fromUtf16(CustomEmotions::SystemGroupName));
        tsSystemEmotions->SetPageControl(pgctrlClient);
        pgctrlClient->setGeometry(2, 2, PickerWidth - 4, PickerHeight - 2);
        resize(pgctrlClient->width() + 4, pgctrlClient->height() + 2);
        for (QTimer *timer : {&tmrDelayLoad, &tmrLoadCustom}) {
            timer->setSingleShot(true);
            timer->setInterval(DelayMs);
        }
        connect(&tmrDelayLoad, &QTimer::timeout, this, [this] { tmrDelayLoadTimer(); });
        connect(&tmrLoadCustom, &QTimer::timeout, this, [this] { tmrLoadCustomTimer(); });
        tmrDelayLoad.start();
    });
}

TfrmSelEmotion::~TfrmSelEmotion()
{
    Guarded(Site("TfrmSelEmotion.Destroy"), [&] { ClearCustomPages(); });
}

void TfrmSelEmotion::tmrDelayLoadTimer()
{
    Guarded(Site("TfrmSelEmotion.tmrDelayLoadTimer"), [&] {
        tmrDelayLoad.stop();
        if (!FBoxes.empty())
            return;
        const std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
        for (int n = 0; n < BoxCount; ++n) {
            auto *box = new TEmotionBox(tsSystemEmotions);
            box->setObjectName(QStringLiteral("imgboxEmotion%1").arg(n));
            box->SetStyleName(QStringLiteral("1"));
            box->setGeometry(BuiltInBoxRect(n));
            if (n < int(emotions.size())) {
                const TEmotionItem &item = emotions[size_t(n)];
                box->setToolTip(item.Name.toHtmlEscaped());
                if (item.Image)
                    box->LoadFromGPImage(*item.Image, false);
                box->OnClick = [this, n] { OnEmotionImageBoxClick(n); };
            } else {
                box->SetShowActiveFrame(false);
            }
            box->show();
            FBoxes.push_back(box);
        }
        tmrLoadCustom.start();
    });
}

void TfrmSelEmotion::tmrLoadCustomTimer()
{
    Guarded(Site("TfrmSelEmotion.tmrLoadCustomTimer"), [&] {
        tmrLoadCustom.stop();
        ReloadCustomEmotions();
    });
}

void TfrmSelEmotion::ReloadCustomEmotions()
{
    Guarded(Site("TfrmSelEmotion.ReloadCustomEmotions"), [&] {
        const QString root = FSession.UserRoot();
        if (root.isEmpty() || !QFileInfo::exists(CustomEmotions::DefinitionFile(root)))
            return;
        ClearCustomPages();
        FGroups = CustomEmotions::Read(root, false);
        for (int g = 0; g < int(FGroups.size()); ++g) {
            TCustomPage *page = AddEmotionPage(FGroups[size_t(g)].GroupName);
            page->View->BeginUpdate();
            for (int i = 0; i < int(FGroups[size_t(g)].Images.size()); ++i)
                CreateCustomImageLine(*page, {g, i});
            page->View->EndUpdate();
        }
    });
}

TfrmSelEmotion::TCustomPage *TfrmSelEmotion::FindEmotionPage(const QString &caption)
{
    for (const auto &page : FPages) {
        if (page->Sheet->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return page.get();
    }
    return nullptr;
}

TfrmSelEmotion::TCustomPage *TfrmSelEmotion::AddEmotionPage(const QString &groupName)
{
    // The built-in page's caption is no group's: such a group gets its own page.
    if (TCustomPage *page = FindEmotionPage(groupName))
        return page;
    auto page = std::make_unique<TCustomPage>();
    page->Sheet = new TVTTabSheet();
    page->Sheet->SetCaption(groupName);
    page->Sheet->SetPageControl(pgctrlClient);
    page->Sheet->installEventFilter(this);
    page->View = new TVTZoneView(page->Sheet);
    page->View->SetTransparent(false);
    page->View->SetColor(clWhite);
    page->View->SetAutoFocus(false);
    page->View->setGeometry(page->Sheet->rect());
    page->View->show();
    TCustomPage *raw = page.get();
    TZoneEvents &events = page->View->Events;
    events.OnDrawZone = [this, raw](TZoneSender, QPainter &graphics, TZone *zone,
                                    const QRect &rect) {
        Guarded(Site("TfrmSelEmotion.OnCustomEmotionPage_ZoneViewDrawZone"),
                [&] { OnCustomEmotionPage_ZoneViewDrawZone(*raw, graphics, zone, rect); });
    };
    events.OnZoneHitTest = [this, raw](TZoneSender, TZone *zone, const TRect &rect, int x, int y,
                                       int &index) {
        Guarded(Site("TfrmSelEmotion.OnCustomEmotionPage_ZoneViewZoneHitTest"),
                [&] { OnCustomEmotionPage_ZoneViewZoneHitTest(*raw, zone, rect, x, y, index); });
    };
    events.OnClickZone = [this, raw](TZoneSender, TZone *zone, const TRect &, int slot) {
        const int pageIndex = int(std::find_if(FPages.begin(), FPages.end(),
                                               [raw](const auto &p) { return p.get() == raw; }) -
                                  FPages.begin());
        ChooseCustom(pageIndex, int(zone->Data.Id), slot);
    };
    FPages.push_back(std::move(page));
    return raw;
}

void TfrmSelEmotion::CreateCustomImageLine(TCustomPage &page, TEmotionRef picture)
{
    if (!AppendToPage(page.Lines, picture))
        return;
    if (TZoneList *zones = page.View->LockZoneList()) {
        TZone *zone = zones->Add();
        zone->SetHeight(LineHeight);
        zone->Data.Id = qint64(page.Lines.size()) - 1;
        page.View->UnLockZoneList();
    }
}

void TfrmSelEmotion::ClearCustomPages()
{
    // The sheets own their views; deleting a sheet takes it off the control.
    for (const auto &page : FPages)
        delete page->Sheet;
    FPages.clear();
}

TEmotionImage *TfrmSelEmotion::Picture(TEmotionRef ref)
{
    if (ref.Group < 0 || ref.Group >= int(FGroups.size()))
        return nullptr;
    auto &images = FGroups[size_t(ref.Group)].Images;
    return ref.Image >= 0 && ref.Image < int(images.size()) ? &images[size_t(ref.Image)] : nullptr;
}

void TfrmSelEmotion::OnCustomEmotionPage_ZoneViewDrawZone(const TCustomPage &page,
                                                          QPainter &graphics, TZone *zone,
                                                          const QRect &rect)
{
    if (zone->Data.Id < 0 || zone->Data.Id >= qint64(page.Lines.size()))
        return;
    const TEmotionLine &line = page.Lines[size_t(zone->Data.Id)];
    const bool longPage = IsLongPage(int(page.Lines.size()));
    const QColor theme = ColorToQColor(SkinManager().CurrentTheme.Color);
    for (int i = 0; i < SlotsPerLine; ++i) {
        if (!line.Used[size_t(i)])
            continue;
        const TSlotRects rects = SlotRects(rect.topLeft(), i, longPage);
        graphics.setPen(QPen(i == zone->HitTestIndex ? theme : FrameColor, 1));
        graphics.setBrush(Qt::NoBrush);
        graphics.drawRect(rects.Frame);
        // A picture that did not decode leaves its frame; the line goes on.
        TEmotionImage *image = Picture(line.Slots[size_t(i)]);
        if (image && !CustomEmotions::EnsureThumbnail(*image).isNull())
            graphics.drawImage(rects.Picture, image->Thumbnail);
    }
}

void TfrmSelEmotion::OnCustomEmotionPage_ZoneViewZoneHitTest(const TCustomPage &page, TZone *zone,
                                                             const TRect &rect, int x, int y,
                                                             int &index)
{
    index = -1;
    if (zone->Data.Id < 0 || zone->Data.Id >= qint64(page.Lines.size()))
        return;
    index = SlotAt(page.Lines[size_t(zone->Data.Id)], QPoint(rect.Left, rect.Top), QPoint(x, y),
                   IsLongPage(int(page.Lines.size())));
}

void TfrmSelEmotion::OnEmotionImageBoxClick(int n)
{
    Guarded(Site("TfrmSelEmotion.OnEmotionImageBoxClick"), [&] {
        const std::vector<TEmotionItem> &emotions = ResourceManager().Emotions;
        if (n < 0 || n >= int(emotions.size()))
            return;
        const TEmotionItem &item = emotions[size_t(n)];
        Choose(item.Code, item.Name, item.Index, item.FileName);
    });
}

void TfrmSelEmotion::ChooseCustom(int page, int line, int slot)
{
    Guarded(Site("TfrmSelEmotion.OnCustomEmotionPage_ZoneViewClickZone"), [&] {
        if (page < 0 || page >= int(FPages.size()) || slot < 0 || slot >= SlotsPerLine)
            return;
        const auto &lines = FPages[size_t(page)]->Lines;
        if (line < 0 || line >= int(lines.size()) || !lines[size_t(line)].Used[size_t(slot)])
            return;
        if (const TEmotionImage *image = Picture(lines[size_t(line)].Slots[size_t(slot)]))
            Choose(image->FileName, image->FileName, CustomEmotionIndex, image->Path);
    });
}

void TfrmSelEmotion::Choose(const QString &code, const QString &name, int index,
                            const QString &file)
{
    SelectedCode = code;
    SelectedName = name;
    SelectedIndex = index;
    SelectedFile = file;
    const QPointer<TfrmSelEmotion> self(this);
    if (OnChange)
        OnChange(this);
    if (self)
        ClosePopup();
}

void TfrmSelEmotion::pgctrlClientAttachBtnClick()
{
    Guarded(Site("TfrmSelEmotion.pgctrlClientAttachBtnClick"), [&] {
        // A picker closes when it opens another window: left open, it would
        // stay above the manager, over the middle of its lists. The next
        // picker reads what the manager stored.
        const QPointer<QWidget> owner = parentWidget();
        const TRunManager run = RunManager;
        ClosePopup();
        if (run)
            run(owner);
    });
}

TVTImageBox *TfrmSelEmotion::SystemBox(int n) const
{
    return n >= 0 && n < int(FBoxes.size()) ? FBoxes[size_t(n)] : nullptr;
}

TVTTabSheet *TfrmSelEmotion::CustomPage(int page) const
{
    return page >= 0 && page < int(FPages.size()) ? FPages[size_t(page)]->Sheet : nullptr;
}

TVTZoneView *TfrmSelEmotion::CustomPageView(int page) const
{
    return page >= 0 && page < int(FPages.size()) ? FPages[size_t(page)]->View : nullptr;
}

const std::vector<TEmotionLine> &TfrmSelEmotion::CustomPageLines(int page) const
{
    static const std::vector<TEmotionLine> none;
    return page >= 0 && page < int(FPages.size()) ? FPages[size_t(page)]->Lines : none;
}

bool TfrmSelEmotion::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (const auto &page : FPages) {
            if (page->Sheet == watched)
                page->View->setGeometry(page->Sheet->rect());
        }
    }
    return TVTSkinPopupForm::eventFilter(watched, event);
}

void RunEmotionManager(TClientSession &session, QWidget *owner)
{
    TfrmEmotionMng manager(session, owner);
    manager.ShowModal();
}
