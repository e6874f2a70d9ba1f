#include "VTUI_FormFamily.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace
{
TUISite Site(const char *method)
{
    return {VTUI_FormsUnit, method};
}
} // namespace

// ---- TVTNormalForm.

TVTNormalForm::TVTNormalForm(QWidget *parent) : TVTBaseSkinForm(parent)
{
    UIGuarded(Site("TVTNormalForm.Create"), [&] { InitFormParams(); });
}

void TVTNormalForm::InitFormParams()
{
    TVTBaseSkinForm::InitFormParams();
    SetShowInTaskBar(true);
    SetFullWndMove(true);
}

void TVTNormalForm::LoadResources()
{
    TVTBaseSkinForm::LoadResources();
    FIconOffsetX = GetStyleInt32ByName(QStringLiteral("SkinForm\\Title\\IconOffsetX"), 5);
    FIconOffsetY = GetStyleInt32ByName(QStringLiteral("SkinForm\\Title\\IconOffsetY"), 4);
    FCaptionOffsetX = GetStyleInt32ByName(QStringLiteral("SkinForm\\Title\\CaptionOffsetX"), 24);
    FCaptionOffsetY = GetStyleInt32ByName(QStringLiteral("SkinForm\\Title\\CaptionOffsetY"), 2);
    FTitleFontSize = GetStyleInt32ByName(QStringLiteral("SkinForm\\Title\\FontSize"), 13);
}

void TVTNormalForm::DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole)
{
    TVTBaseSkinForm::DrawCustomClient(graphics, client, whole);
    CopyBackground(graphics, SkinManager().NormalBackgroundFor(whole.size()), whole);
}

void TVTNormalForm::DrawCustomTitle(QPainter &graphics, const QRect &caption)
{
    TVTBaseSkinForm::DrawCustomTitle(graphics, caption);
    // A form without an icon of its own shows the application's.
    const QIcon icon = windowIcon();
    if (!icon.isNull())
        graphics.drawPixmap(
            QRect(caption.left() + FIconOffsetX, caption.top() + FIconOffsetY, 16, 16),
            icon.pixmap(16, 16));
    const QString text = windowTitle();
    if (!text.isEmpty())
        TSkinHelper::DrawText(graphics, text, UIFontName, FTitleFontSize,
                              SkinManager().MainTextColor, fsBold, caption.left() + FCaptionOffsetX,
                              caption.top() + FCaptionOffsetY);
}

// ---- TVTToolForm, TVTHintForm.

TVTToolForm::TVTToolForm(QWidget *parent) : TVTNormalForm(parent)
{
    UIGuarded(Site("TVTToolForm.Create"), [&] { InitFormParams(); });
}

void TVTToolForm::InitFormParams()
{
    TVTNormalForm::InitFormParams();
    SetShowInTaskBar(true);
    SetFullWndMove(true);
}

TVTHintForm::TVTHintForm(QWidget *parent) : TVTNormalForm(parent)
{
    UIGuarded(Site("TVTHintForm.Create"), [&] { InitFormParams(); });
}

void TVTHintForm::InitFormParams()
{
    TVTNormalForm::InitFormParams();
    SetShowInTaskBar(false);
    SetFullWndMove(true);
}

void TVTHintForm::LoadResources()
{
    TVTNormalForm::LoadResources();
    FHintMask = GetStyleImageByName(QStringLiteral("SkinForm\\Background\\HintMask.png"));
}

// ---- TVTChatForm.

TVTChatForm::TVTChatForm(QWidget *parent) : TVTBaseSkinForm(parent)
{
    UIGuarded(Site("TVTChatForm.Create"), [&] { InitFormParams(); });
}

void TVTChatForm::InitFormParams()
{
    TVTBaseSkinForm::InitFormParams();
    SetShowInTaskBar(true);
    SetFullWndMove(true);
}

void TVTChatForm::DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole)
{
    TVTBaseSkinForm::DrawCustomClient(graphics, client, whole);
    CopyBackground(graphics, SkinManager().SubBackgroundFor(whole.size()), whole);
}

// ---- TVTHelpSkinForm, TVTLoginForm.

TVTHelpSkinForm::TVTHelpSkinForm(QWidget *parent) : TVTBaseSkinForm(parent)
{
    // The system offers no maximise; the skinned button stays.
    FBorderIcons &= ~TBorderIcons(TBorderIcon::biMaximize);
    FShowMaxButton = true;
}

void TVTHelpSkinForm::LoadResources()
{
    TVTBaseSkinForm::LoadResources();
    FHelpNormalImage = TStylePicture(QStringLiteral("SkinForm\\SysBtns\\Help_Normal.png"));
    FHelpHoverImage = TStylePicture(QStringLiteral("SkinForm\\SysBtns\\Help_Hover.png"));
    FHelpDownImage = TStylePicture(QStringLiteral("SkinForm\\SysBtns\\Help_Down.png"));
}

int TVTHelpSkinForm::HitTestSysBtns(const QPoint &point)
{
    const int hit = TVTBaseSkinForm::HitTestSysBtns(point);
    if (hit == sbNone && HelpBtnRect(width()).Contains(point))
        return sbHelp;
    return hit;
}

TRect TVTHelpSkinForm::GetSysBtnsRect()
{
    TRect r = TVTBaseSkinForm::GetSysBtnsRect();
    r.Left -= HelpBtnsExtraWidth;
    return r;
}

void TVTHelpSkinForm::DrawSysBtns(QPainter &graphics, const QRect &rect)
{
    TVTBaseSkinForm::DrawSysBtns(graphics, rect);
    DrawSysBtn(graphics, HelpBtnRect(width()), sbHelp, FHelpNormalImage, FHelpHoverImage,
               FHelpDownImage);
    DrawSysBtnSeparator(graphics, width() - HelpBtnSeparatorOffset);
}

void TVTHelpSkinForm::mouseReleaseEvent(QMouseEvent *event)
{
    TVTBaseSkinForm::mouseReleaseEvent(event);
    UIGuarded(Site("TVTHelpSkinForm.MouseUp"), [&] {
        if (event->button() == Qt::LeftButton && FHotSysBtn == sbHelp)
            ClickHelpBtn();
    });
}

TVTLoginForm::TVTLoginForm(QWidget *parent) : TVTHelpSkinForm(parent)
{
    UIGuarded(Site("TVTLoginForm.Create"), [&] { InitFormParams(); });
}

void TVTLoginForm::InitFormParams()
{
    TVTHelpSkinForm::InitFormParams();
    SetShowInTaskBar(true);
    SetFullWndMove(true);
}
