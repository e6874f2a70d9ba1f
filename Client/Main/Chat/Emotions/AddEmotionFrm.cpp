#include "AddEmotionFrm.h"

#include "ClientSession.h"
#include "EmotionPrompts.h"
#include "EmotionTexts.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"

#include <memory>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, AddEmotionFrmUnit, method};
}

constexpr int PictureSize = 120;

} // namespace

TFrmAddEmotion::TFrmAddEmotion(TClientSession &session, const QString &fileName, QWidget *parent)
    : TVTModalToolForm(parent), FSession(session), imgEmotion(new TVTImageBox(this)),
      SkinTransLabel1(new TVTLabel(this)), lblSelectGroup(new TVTLabel(this)),
      cmbGroupName(new TVTComboBox(this)), btnAddGroup(new TVTBitBtn(this)),
      btAdd(new TVTBitBtn(this)), btnCancel(new TVTBitBtn(this)), FFileName(fileName)
{
    setObjectName(QStringLiteral("frmAddEmotion"));
    Guarded(Site("TFrmAddEmotion.FormCreate"), [&] {
        setWindowTitle(QStringLiteral(u"添加到表情"));
        setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
        InitFormParams();
        SetDesignClientSize(389, 176);
        imgEmotion->setCursor(Qt::PointingHandCursor);
        imgEmotion->SetStyleName(QStringLiteral("0"));
        placeDesignChild(imgEmotion, 8, 8, PictureSize, PictureSize);
        SkinTransLabel1->SetCaption(QStringLiteral(u"(图片)"));
        placeDesignChild(SkinTransLabel1, 42, 134, 60, 18);
        lblSelectGroup->SetCaption(QStringLiteral(u"指定分组:"));
        placeDesignChild(lblSelectGroup, 155, 42, 80, 18);
        cmbGroupName->SetEditMode(false);
        placeDesignChild(cmbGroupName, 155, 68, 142, 22);
        btnAddGroup->SetCaption(QStringLiteral(u"添加分组"));
        placeDesignChild(btnAddGroup, 303, 67, 67, 21);
        btAdd->SetCaption(QString::fromUtf16(EmotionTexts::OK));
        placeDesignChild(btAdd, 222, 147, 67, 21);
        btnCancel->SetCaption(QString::fromUtf16(EmotionTexts::Cancel));
        placeDesignChild(btnCancel, 300, 147, 63, 21);
        btnAddGroup->OnClick = [this](QObject *) { btnAddGroupClick(); };
        btAdd->OnClick = [this](QObject *) { btAddClick(); };
        btnCancel->OnClick = [this](QObject *) { btnCancelClick(); };
        SetDefaultButton(btAdd);
        const QImage picture = CustomEmotions::DecodePicture(
            FFileName,
            QSize(PictureSize, PictureSize) - QSize(2, 2) * TVTImageBox::DefaultFrameSize, true);
        FRefused = picture.isNull();
        if (!FRefused)
            imgEmotion->LoadFromGPImage(picture, false);
        LoadData();
    });
}

void TFrmAddEmotion::InitFormParams()
{
    TVTModalToolForm::InitFormParams();
    FBorderStyle = TFormBorderStyle::bsSingle;
    FBorderIcons = {TBorderIcon::biSystemMenu};
    FShowMaxButton = false;
}

void TFrmAddEmotion::LoadData()
{
    Guarded(Site("TFrmAddEmotion.LoadData"), [&] {
        FGroups = CustomEmotions::Read(FSession.UserRoot(), false);
        QStringList names;
        for (const TEmotionGroup &group : FGroups)
            names.append(group.GroupName);
        cmbGroupName->SetItems(names);
        cmbGroupName->SetItemIndex(names.isEmpty() ? -1 : 0);
    });
}

bool TFrmAddEmotion::FindSameGroupName(const QString &name) const
{
    return CustomEmotions::FindSameGroupName(FGroups, name);
}

void TFrmAddEmotion::btnAddGroupClick()
{
    Guarded(Site("TFrmAddEmotion.btnAddGroupClick"), [&] {
        QString name;
        if (!EmotionPrompts::AskNewGroupName(FGroups, name))
            return;
        FGroups.push_back({name, {}});
        QStringList names = cmbGroupName->Items();
        names.append(name);
        cmbGroupName->SetItems(names);
        cmbGroupName->SetItemIndex(int(names.size()) - 1);
    });
}

void TFrmAddEmotion::btAddClick()
{
    Guarded(Site("TFrmAddEmotion.btAddClick"), [&] {
        if (FRefused) {
            EmotionPrompts::Warn(EmotionTexts::PictureRefused);
            return;
        }
        const int index = cmbGroupName->ItemIndex();
        if (index < 0 || index >= int(FGroups.size())) {
            EmotionPrompts::Warn(EmotionTexts::NoGroup);
            return;
        }
        const QString root = FSession.UserRoot();
        const QString copy = CustomEmotions::CopyPicture(root, FFileName);
        // An entry whose picture is missing would vanish at the next read.
        if (copy.isEmpty()) {
            EmotionPrompts::Warn(EmotionTexts::CopyFailed);
            return;
        }
        FGroups[size_t(index)].Images.push_back(CustomEmotions::MakeImage(copy));
        CustomEmotions::Write(root, FGroups);
        Done(mrOk);
    });
}

void TFrmAddEmotion::btnCancelClick()
{
    Done(mrCancel);
}

void OpenAddEmotionForm(TClientSession &session, const QString &fileName)
{
    Guarded(Site("OpenAddEmotionForm"), [&] {
        auto form = std::make_unique<TFrmAddEmotion>(session, fileName);
        form->ShowModal();
    });
}
