#include "ChangeSkinFrm.h"

#include "ClientSession.h"
#include "DialogParts.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Color.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Utils.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace
{

TSingleWindow<TfrmChangeSkin> gChangeSkinForm(ChangeSkinFrmUnit);

TErrorSite Site(const char *method)
{
    return {MainPackage, ChangeSkinFrmUnit, method};
}

constexpr int TagBackground = -2;
constexpr int TagColor = -1;

QFont BandFont()
{
    QFont font(UIFontName);
    font.setPixelSize(UIFontSize);
    return font;
}

// The seams the caller left unset, from the program's skin.
void FillDefaults(TChangeSkinSeams &seams)
{
    if (!seams.Themes)
        seams.Themes = [] {
            std::vector<TSkinThemeEntry> themes;
            for (const auto &theme : SkinManager().Themes)
                themes.push_back({theme->ThemeName, theme->GetPreviewImageFileName()});
            return themes;
        };
    if (!seams.CurrentThemeName)
        seams.CurrentThemeName = [] { return SkinManager().CurrentTheme.ThemeName; };
    if (!seams.CurrentColor)
        seams.CurrentColor = [] { return ColorToQColor(SkinManager().CurrentTheme.Color); };
    if (!seams.ChangeTheme)
        seams.ChangeTheme = [](const QString &name) { SkinManager().ChangeSkinTheme(name); };
    if (!seams.ChangeBackground)
        seams.ChangeBackground = [](const QString &file, bool repeat) {
            SkinManager().ChangeSkinBackground(file, repeat);
        };
    if (!seams.ChangeColor)
        seams.ChangeColor = [](const QColor &color) {
            SkinManager().ChangeSkinColor(ArgbToColor(color.rgb()));
        };
}

// The skin is kept with the user's options.
void SaveOptions(TClientSession &session)
{
    if (TSystemConfig *config = session.SystemConfig())
        config->SaveData();
}

} // namespace

TThemeImageBox::TThemeImageBox(int tag, const QString &hint, QWidget *parent)
    : TVTImageBox(parent), FTag(tag), FHint(hint)
{
    setCursor(Qt::PointingHandCursor);
    SetOnCustomPaint([this](QObject *, QPainter &graphics, const QRect &) { PaintBand(graphics); });
}

bool TThemeImageBox::BandShown() const
{
    return MouseIn() || FTag < 0;
}

QString TThemeImageBox::BandText() const
{
    return FTag < 0 && MouseIn() ? QStringLiteral(u"点击更改") : FHint;
}

void TThemeImageBox::PaintBand(QPainter &graphics)
{
    if (!BandShown())
        return;
    // One line that fits the box, whatever the skin file names a theme.
    const int frame = FrameSize();
    const QFontMetrics metrics(BandFont());
    QString text = BandText();
    text.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]")), QStringLiteral(" "));
    text = metrics.elidedText(text, Qt::ElideRight, qMax(0, width() - 2 * frame - 4));
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    const int x = (width() - textWidth) / 2;
    const int y = (height() - textHeight) / 2;
    graphics.fillRect(QRect(frame, y - 2, width() - 2 * frame, textHeight + 4),
                      QColor(0, 0, 0, 80));
    graphics.setFont(BandFont());
    graphics.setPen(Qt::white);
    graphics.drawText(QRect(x, y, textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop, text);
}

void TThemeImageBox::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    TVTImageBox::mouseReleaseEvent(event);
    if (inside && event->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}

void TThemeImageBox::DoMouseEnterEx()
{
    TVTImageBox::DoMouseEnterEx();
    update();
}

void TThemeImageBox::DoMouseLeaveEx()
{
    TVTImageBox::DoMouseLeaveEx();
    update();
}

TfrmChangeSkin::TfrmChangeSkin(TClientSession &session, TChangeSkinSeams seams, QWidget *parent)
    : TVTToolForm(parent), FSession(session), FSeams(std::move(seams))
{
    Guarded(Site("TfrmChangeSkin.FormCreate"), [&] {
        setObjectName(QStringLiteral("frmChangeSkin"));
        setWindowTitle(QStringLiteral(u"更改皮肤"));
        FillDefaults(FSeams);
        InitFormParams();
        SetDesignClientSize(490, 352);
        BuildThemePanels();
    });
}

void TfrmChangeSkin::InitFormParams()
{
    TVTToolForm::InitFormParams();
    FBorderStyle = TFormBorderStyle::bsSingle;
    FBorderIcons = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize};
    FShowMaxButton = false;
}

void TfrmChangeSkin::BuildThemePanels()
{
    FThemes = FSeams.Themes();
    for (int index = 0; index < int(Boxes.size()); ++index) {
        int tag = index;
        QString hint;
        if (index == ThemeBoxCount) {
            tag = TagBackground;
            hint = QStringLiteral(u"自定义图片");
        } else if (index == ThemeBoxCount + 1) {
            tag = TagColor;
            hint = QStringLiteral(u"自定义颜色");
        } else if (index < int(FThemes.size())) {
            hint = FThemes[size_t(index)].Name;
        }
        auto *box = new TThemeImageBox(tag, hint, this);
        box->setObjectName(QStringLiteral("imgTheme%1").arg(index));
        placeDesignChild(box, (index % 4) * BoxWidth + 5, (index / 4) * BoxHeight + 5, BoxWidth,
                         BoxHeight);
        box->OnClick = [this](TThemeImageBox *clicked) { OnThemeImageBoxClick(clicked); };
        if (tag >= 0) {
            // A missing preview leaves the box blank.
            if (index < int(FThemes.size())) {
                const QString &preview = FThemes[size_t(index)].PreviewFile;
                if (QFileInfo::exists(preview))
                    box->LoadFromFile(preview);
            } else
                box->hide();
        } else if (TBitmapPtr picture = ResourceManager().GetImageByName(
                       tag == TagBackground ? QStringLiteral("ChangeSkinForm\\CustomBackground.png")
                                            : QStringLiteral("ChangeSkinForm\\CustomColor.png"))) {
            box->LoadFromGPImage(*picture, false);
        }
        Boxes[size_t(index)] = box;
    }
}

void TfrmChangeSkin::OnThemeImageBoxClick(TThemeImageBox *box)
{
    Guarded(Site("TfrmChangeSkin.OnThemeImageBoxClick"), [&] {
        const int tag = box->Tag();
        if (tag == TagBackground) {
            SelectCustomBackground();
        } else if (tag == TagColor) {
            SelectCustomColor();
        } else if (tag >= 0 && tag < int(FThemes.size())) {
            const QString &name = FThemes[size_t(tag)].Name;
            if (name.compare(FSeams.CurrentThemeName(), Qt::CaseInsensitive) == 0)
                return;
            FSeams.ChangeTheme(name);
            SaveOptions(FSession);
        }
    });
}

void TfrmChangeSkin::SelectCustomBackground()
{
    const QString file = ShellPrompts().ChooseOpenFile(
        this, QStringLiteral(u"更改皮肤"),
        QStringLiteral(u"所有支持的图片文件 (*.bmp *.jpeg *.jpg *.png)"));
    if (file.isEmpty())
        return;
    FSeams.ChangeBackground(file, false);
    SaveOptions(FSession);
}

void TfrmChangeSkin::SelectCustomColor()
{
    const QColor color = ShellPrompts().ChooseColor(this, FSeams.CurrentColor());
    if (!color.isValid())
        return;
    FSeams.ChangeColor(color);
    SaveOptions(FSession);
}

void OpenChangeSkinForm(TClientSession &session, const TChangeSkinSeams &seams)
{
    Guarded(Site("OpenChangeSkinForm"), [&] {
        gChangeSkinForm.Open([&] {
            auto *form = new TfrmChangeSkin(session, seams);
            form->setAttribute(Qt::WA_DeleteOnClose);
            return form;
        });
    });
}

void CloseChangeSkinForm()
{
    Guarded(Site("CloseChangeSkinForm"), [&] { gChangeSkinForm.Close(); });
}

TfrmChangeSkin *ChangeSkinForm()
{
    return gChangeSkinForm.Find();
}
