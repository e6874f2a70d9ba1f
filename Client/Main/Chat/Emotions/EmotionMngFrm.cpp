#include "EmotionMngFrm.h"

#include "ClientSession.h"
#include "EmotionPrompts.h"
#include "EmotionTexts.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_FileChooser.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, EmotionMngFrmUnit, method};
}

QIcon PackageIcon(const QString &name)
{
    QIcon icon;
    ResourceManager().GetImageByName(name, icon);
    return icon;
}

QColor ThemeColor(int alpha)
{
    QColor color = ColorToQColor(SkinManager().CurrentTheme.Color);
    color.setAlpha(alpha);
    return color;
}

QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEmotionMngSeams DefaultEmotionMngSeams()
{
    TEmotionMngSeams seams;
    seams.ChooseImages = [](QWidget *parent) {
        return RunFileChooser(parent,
                              {TChooserMode::OpenFiles, QString(),
                               QStringLiteral(u"所有支持的图片 (*.bmp *.jpg *.jpeg *.png *.gif)")});
    };
    return seams;
}

TfrmEmotionMng::TfrmEmotionMng(TClientSession &session, QWidget *owner, TEmotionMngSeams seams)
    : TVTModalToolForm(owner), FSession(session), FSeams(std::move(seams)),
      VTLabel1(new TVTLabel(this)), btnAddGroup(new TVTSpeedButton(this)),
      btnRemoveGroup(new TVTSpeedButton(this)), zvGroups(new TVTZoneView(this)),
      VTLabel2(new TVTLabel(this)), btnAddImage(new TVTSpeedButton(this)),
      btnRemoveImage(new TVTSpeedButton(this)), zvImages(new TVTZoneView(this)),
      btnOK(new TVTButton(this)), btnCancel(new TVTButton(this))
{
    setObjectName(QStringLiteral("frmEmotionMng"));
    Guarded(Site("TfrmEmotionMng.Create"), [&] {
        setWindowTitle(QStringLiteral(u"自定义表情管理"));
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        InitFormParams();
        SetDesignClientSize(513, 380);
        VTLabel1->SetCaption(QStringLiteral(u"自定义表情分组:"));
        placeDesignChild(VTLabel1, 8, 6, 110, 20);
        placeDesignChild(btnAddGroup, 123, 6, 20, 20);
        placeDesignChild(btnRemoveGroup, 147, 6, 20, 20);
        placeDesignChild(zvGroups, 7, 32, 162, 305);
        VTLabel2->SetCaption(QStringLiteral(u"自定义表情图片:"));
        placeDesignChild(VTLabel2, 175, 6, 110, 20);
        placeDesignChild(btnAddImage, 460, 6, 20, 20);
        placeDesignChild(btnRemoveImage, 484, 6, 20, 20);
        placeDesignChild(zvImages, 175, 32, 331, 305);
        btnOK->SetCaption(Text(EmotionTexts::OK));
        placeDesignChild(btnOK, 360, 350, 70, 22);
        btnCancel->SetCaption(Text(EmotionTexts::Cancel));
        placeDesignChild(btnCancel, 436, 350, 70, 22);
        btnRemoveGroup->setEnabled(false);
        btnAddImage->setEnabled(false);
        btnRemoveImage->setEnabled(false);
        btnAddGroup->OnClick = [this](QObject *) { btnAddGroupClick(); };
        btnRemoveGroup->OnClick = [this](QObject *) { btnRemoveGroupClick(); };
        btnAddImage->OnClick = [this](QObject *) { btnAddImageClick(); };
        btnRemoveImage->OnClick = [this](QObject *) { btnRemoveImageClick(); };
        btnOK->OnClick = [this](QObject *) { btnOKClick(); };
        btnCancel->OnClick = [this](QObject *) { btnCancelClick(); };
        SetDefaultButton(btnOK);
        for (TVTZoneView *view : {zvGroups, zvImages}) {
            view->SetTransparent(false);
            view->SetColor(clWhite);
            view->Events.OnDrawClient = [this, view](TZoneSender, QPainter &graphics,
                                                     const QRect &) {
                Guarded(Site("TfrmEmotionMng.DrawClient"), [&] { DrawViewClient(view, graphics); });
            };
        }
        zvGroups->Events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                             const QRect &rect) {
            Guarded(Site("TfrmEmotionMng.zvGroupsDrawZone"),
                    [&] { DrawGroupZone(graphics, zone, rect); });
        };
        zvImages->Events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                             const QRect &rect) {
            Guarded(Site("TfrmEmotionMng.zvImagesDrawZone"),
                    [&] { DrawImageZone(graphics, zone, rect); });
        };
        zvGroups->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
            zvGroupsClickZone(int(zone->Data.Id));
        };
        zvImages->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
            zvImagesClickZone(int(zone->Data.Id));
        };
        LoadResources();
        LoadData();
    });
}

void TfrmEmotionMng::InitFormParams()
{
    TVTModalToolForm::InitFormParams();
    FBorderStyle = TFormBorderStyle::bsSingle;
    FBorderIcons = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize};
    FShowMaxButton = false;
}

void TfrmEmotionMng::LoadResources()
{
    FGroupIcon =
        ResourceManager().GetImageByName(QStringLiteral("BaseChatForm\\InputToolBar\\Emotion.ico"));
    for (TVTSpeedButton *button : {btnAddGroup, btnAddImage}) {
        button->SetIcon(PackageIcon(QStringLiteral("Others\\Add.ico")));
        button->SetDisabledIcon(PackageIcon(QStringLiteral("Others\\Add_Disabled.ico")));
    }
    for (TVTSpeedButton *button : {btnRemoveGroup, btnRemoveImage}) {
        button->SetIcon(PackageIcon(QStringLiteral("Others\\Remove.ico")));
        button->SetDisabledIcon(PackageIcon(QStringLiteral("Others\\Remove_Disabled.ico")));
    }
}

void TfrmEmotionMng::LoadData()
{
    Guarded(Site("TfrmEmotionMng.LoadData"), [&] {
        FGroups = CustomEmotions::Read(FSession.UserRoot(), false);
        FSelectedGroup = FGroups.empty() ? -1 : 0;
        FillZones(zvGroups, int(FGroups.size()), GroupZoneHeight, FSelectedGroup);
        LoadEmotionImages(FSelectedGroup);
        SetGroupButtons();
    });
}

void TfrmEmotionMng::SaveData()
{
    Guarded(Site("TfrmEmotionMng.SaveData"),
            [&] { CustomEmotions::Write(FSession.UserRoot(), FGroups); });
}

void TfrmEmotionMng::FillZones(TVTZoneView *view, int count, int height, int selected)
{
    view->BeginUpdate();
    if (TZoneList *zones = view->LockZoneList()) {
        zones->Clear();
        for (int i = 0; i < count; ++i) {
            TZone *zone = zones->Add();
            zone->SetHeight(height);
            zone->Data.Id = i;
            zone->SetSelected(i == selected);
        }
        view->UnLockZoneList();
    }
    view->EndUpdate();
}

void TfrmEmotionMng::LoadEmotionImages(int group)
{
    Guarded(Site("TfrmEmotionMng.LoadEmotionImages"), [&] {
        btnRemoveImage->setEnabled(false);
        const bool valid = group >= 0 && group < int(FGroups.size());
        btnAddImage->setEnabled(valid);
        FillZones(zvImages, valid ? int(FGroups[size_t(group)].Images.size()) : 0, ImageZoneHeight,
                  -1);
    });
}

bool TfrmEmotionMng::FindSameGroupName(const QString &name) const
{
    return CustomEmotions::FindSameGroupName(FGroups, name);
}

bool TfrmEmotionMng::FindSameImageFile(int group, const QString &path) const
{
    return group >= 0 && group < int(FGroups.size()) &&
           CustomEmotions::FindSameImageFile(FGroups[size_t(group)], path);
}

void TfrmEmotionMng::SetGroupButtons()
{
    btnRemoveGroup->setEnabled(!FGroups.empty());
}

void TfrmEmotionMng::zvGroupsClickZone(int group)
{
    Guarded(Site("TfrmEmotionMng.zvGroupsClickZone"), [&] {
        if (group < 0 || group >= int(FGroups.size()))
            return;
        FSelectedGroup = group;
        FillZones(zvGroups, int(FGroups.size()), GroupZoneHeight, FSelectedGroup);
        LoadEmotionImages(group);
    });
}

void TfrmEmotionMng::zvImagesClickZone(int image)
{
    Guarded(Site("TfrmEmotionMng.zvImagesClickZone"), [&] {
        if (TZoneList *zones = zvImages->LockZoneList()) {
            if (TZone *zone = image >= 0 && image < zones->Count() ? zones->Items(image) : nullptr)
                zone->SetSelected(!zone->Selected());
            zvImages->UnLockZoneList();
        }
        btnRemoveImage->setEnabled(!SelectedImages().empty());
        zvImages->Redraw();
    });
}

std::vector<int> TfrmEmotionMng::SelectedImages()
{
    std::vector<int> selected;
    if (TZoneList *zones = zvImages->LockZoneList()) {
        for (int i = 0; i < zones->Count(); ++i) {
            if (zones->Items(i)->Selected())
                selected.push_back(int(zones->Items(i)->Data.Id));
        }
        zvImages->UnLockZoneList();
    }
    return selected;
}

void TfrmEmotionMng::btnAddGroupClick()
{
    Guarded(Site("TfrmEmotionMng.btnAddGroupClick"), [&] {
        QString name;
        if (!EmotionPrompts::AskNewGroupName(FGroups, name))
            return;
        FGroups.push_back({name, {}});
        FSelectedGroup = int(FGroups.size()) - 1;
        FillZones(zvGroups, int(FGroups.size()), GroupZoneHeight, FSelectedGroup);
        SetGroupButtons();
        LoadEmotionImages(FSelectedGroup);
        FModified = true;
    });
}

void TfrmEmotionMng::btnRemoveGroupClick()
{
    Guarded(Site("TfrmEmotionMng.btnRemoveGroupClick"), [&] {
        if (FSelectedGroup < 0 || FSelectedGroup >= int(FGroups.size()))
            return;
        FGroups.erase(FGroups.begin() + FSelectedGroup);
        // The zone now at the same place, or the last one.
        FSelectedGroup = std::min(FSelectedGroup, int(FGroups.size()) - 1);
        FillZones(zvGroups, int(FGroups.size()), GroupZoneHeight, FSelectedGroup);
        LoadEmotionImages(FSelectedGroup);
        SetGroupButtons();
        FModified = true;
    });
}

void TfrmEmotionMng::btnAddImageClick()
{
    Guarded(Site("TfrmEmotionMng.btnAddImageClick"), [&] {
        if (FSelectedGroup < 0 || FSelectedGroup >= int(FGroups.size())) {
            EmotionPrompts::Warn(EmotionTexts::NoGroup);
            return;
        }
        const QString root = FSession.UserRoot();
        const QStringList chosen = FSeams.ChooseImages ? FSeams.ChooseImages(this) : QStringList();
        if (chosen.isEmpty())
            return;
        TEmotionGroup &group = FGroups[size_t(FSelectedGroup)];
        int ignored = 0;
        for (const QString &file : chosen) {
            if (CustomEmotions::FindSameImageFile(group, file)) {
                ++ignored;
                continue;
            }
            const QString copy = CustomEmotions::CopyPicture(root, file);
            if (copy.isEmpty())
                continue;
            group.Images.push_back(CustomEmotions::MakeImage(copy));
        }
        LoadEmotionImages(FSelectedGroup);
        if (ignored > 0)
            Prompts().VTMessageBox(Text(EmotionTexts::ImagesIgnored).arg(ignored), mbOk, miOk);
        FModified = true;
    });
}

void TfrmEmotionMng::btnRemoveImageClick()
{
    Guarded(Site("TfrmEmotionMng.btnRemoveImageClick"), [&] {
        if (FSelectedGroup < 0 || FSelectedGroup >= int(FGroups.size()))
            return;
        std::vector<int> selected = SelectedImages();
        std::sort(selected.rbegin(), selected.rend());
        auto &images = FGroups[size_t(FSelectedGroup)].Images;
        for (int index : selected) {
            if (index >= 0 && index < int(images.size()))
                images.erase(images.begin() + index);
        }
        LoadEmotionImages(FSelectedGroup);
        FModified = true;
    });
}

void TfrmEmotionMng::btnOKClick()
{
    Guarded(Site("TfrmEmotionMng.btnOKClick"), [&] {
        if (!FModified) {
            Done(mrCancel);
            return;
        }
        SaveData();
        Done(mrOk);
    });
}

void TfrmEmotionMng::btnCancelClick()
{
    Done(mrCancel);
}

void TfrmEmotionMng::DrawViewClient(const TVTZoneView *view, QPainter &graphics)
{
    graphics.setPen(QPen(ThemeColor(100), 1));
    graphics.setBrush(Qt::NoBrush);
    graphics.drawRect(0, 0, view->width() - 1, view->height() - 1);
}

void TfrmEmotionMng::DrawZoneSelection(QPainter &graphics, const TZone *zone, const QRect &rect)
{
    if (!zone->Selected())
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect.x() + 1, rect.y() + 1, rect.width() - 1, rect.height() - 1),
                        1.5, 1.5);
    graphics.fillPath(path, ThemeColor(100));
}

void TfrmEmotionMng::DrawGroupZone(QPainter &graphics, TZone *zone, const QRect &rect)
{
    if (zone->Data.Id < 0 || zone->Data.Id >= qint64(FGroups.size()))
        return;
    DrawZoneSelection(graphics, zone, rect);
    if (FGroupIcon)
        graphics.drawImage(QRect(rect.x() + 6, rect.y() + 4, 16, 16), *FGroupIcon);
    graphics.setPen(ColorToQColor(UIFontColor));
    const QRect text(rect.x() + 24, rect.y() + 4, rect.width() - 26, rect.height() - 4);
    graphics.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      graphics.fontMetrics().elidedText(FGroups[size_t(zone->Data.Id)].GroupName,
                                                        Qt::ElideRight, text.width()));
}

void TfrmEmotionMng::DrawImageZone(QPainter &graphics, TZone *zone, const QRect &rect)
{
    if (FSelectedGroup < 0 || FSelectedGroup >= int(FGroups.size()))
        return;
    auto &images = FGroups[size_t(FSelectedGroup)].Images;
    if (zone->Data.Id < 0 || zone->Data.Id >= qint64(images.size()))
        return;
    TEmotionImage &image = images[size_t(zone->Data.Id)];
    DrawZoneSelection(graphics, zone, rect);
    // A picture that did not decode leaves its place; the texts still show.
    if (const QImage &thumbnail = CustomEmotions::EnsureThumbnail(image); !thumbnail.isNull())
        graphics.drawImage(QRect(rect.x() + 5, rect.y() + 3, 38, 38), thumbnail);
    graphics.setPen(ColorToQColor(UIFontColor));
    const int width = rect.width() - 54;
    const auto line = [&](int top, const QString &text) {
        graphics.drawText(QRect(rect.x() + 50, rect.y() + top, width, rect.height() - top),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          graphics.fontMetrics().elidedText(text, Qt::ElideMiddle, width));
    };
    line(4, QStringLiteral(u"文件名:") + image.FileName);
    line(22, QStringLiteral(u"类型:") + image.Extension);
}
