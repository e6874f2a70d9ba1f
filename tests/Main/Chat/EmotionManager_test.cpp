// The custom-emotion manager and the add dialog, driven without their modal
// loops: what they refuse, what they copy, and when they write.

#include "AddEmotionFrm.h"
#include "EmotionFixtures.h"
#include "EmotionMngFrm.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Images.h"
#include "VTUI_ZoneView.h"

namespace
{

const QString Taken = QStringLiteral(u"已经存在相同名称的分组！");
const QString NoGroup = QStringLiteral(u"请选添加一个分组！");

class EmotionManager : public EmotionFolder
{
protected:
    std::unique_ptr<TfrmEmotionMng> Open()
    {
        TEmotionMngSeams seams;
        seams.ChooseImages = [this](QWidget *) { return Chosen; };
        return std::make_unique<TfrmEmotionMng>(Session, nullptr, seams);
    }
    bool Written() const { return QFileInfo::exists(CustomEmotions::DefinitionFile(Root)); }

    QStringList Chosen;
};

} // namespace

TEST_F(EmotionManager, WithoutAFileOnlyAddGroupWorksAndOkWithoutChangeWritesNothing)
{
    auto manager = Open();
    EXPECT_EQ(manager->objectName(), QStringLiteral("frmEmotionMng"));
    EXPECT_TRUE(manager->Groups().empty());
    EXPECT_TRUE(manager->AddGroupButton()->isEnabled());
    EXPECT_FALSE(manager->RemoveGroupButton()->isEnabled());
    EXPECT_FALSE(manager->AddImageButton()->isEnabled());
    EXPECT_FALSE(manager->RemoveImageButton()->isEnabled());
    manager->btnOKClick();
    EXPECT_EQ(manager->ModalResult(), mrCancel);
    EXPECT_FALSE(Written());
}

TEST_F(EmotionManager, RefusesTakenGroupNamesAndSkipsPicturesTheGroupHas)
{
    Write(MakeGroups({{QStringLiteral("Work"), 1}}));
    auto manager = Open();
    ASSERT_EQ(manager->Groups().size(), 1u);
    EXPECT_TRUE(manager->RemoveGroupButton()->isEnabled());
    EXPECT_TRUE(manager->AddImageButton()->isEnabled());

    Prompts.InputAnswers = {QStringLiteral(u"系统表情"), QStringLiteral("wORK"),
                            QStringLiteral("  "), QStringLiteral(u"新分组")};
    for (int i = 0; i < 4; ++i)
        manager->btnAddGroupClick();
    EXPECT_EQ(Prompts.Messages, QStringList({Taken, Taken}));
    EXPECT_EQ(Prompts.InputMaxLength.value(0), 12);
    ASSERT_EQ(manager->Groups().size(), 2u);
    EXPECT_EQ(manager->SelectedGroup(), 1);

    // Into "Work": the picture it lists is skipped and counted; two new
    // ones of one file name end up as one copy listed twice.
    manager->zvGroupsClickZone(0);
    Prompts.Messages.clear();
    const QString listedPath = manager->Groups()[0].Images[0].Path;
    Chosen = {listedPath, Picture(QStringLiteral("a/x.png"), qRgb(255, 0, 0)),
              Picture(QStringLiteral("b/x.png"), qRgb(0, 0, 255))};
    manager->btnAddImageClick();
    EXPECT_EQ(Prompts.Messages, QStringList({QStringLiteral(u"已忽略 1 个相同的表情图片！")}));
    const auto &images = manager->Groups()[0].Images;
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[1].Path, images[2].Path);
    EXPECT_EQ(QImage(images[2].Path).pixelColor(0, 0), QColor(0, 0, 255));

    manager->zvImagesClickZone(1);
    EXPECT_TRUE(manager->RemoveImageButton()->isEnabled());
    manager->btnRemoveImageClick();
    EXPECT_EQ(manager->Groups()[0].Images.size(), 2u);

    manager->btnOKClick();
    EXPECT_EQ(manager->ModalResult(), mrOk);
    const TEmotionGroups saved = CustomEmotions::Read(Root, false);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Images.size(), 2u);
    EXPECT_EQ(saved[1].GroupName, QStringLiteral(u"新分组"));
}

TEST_F(EmotionManager, RemovingTheLastGroupEmptiesThePicturesAndCancelWritesNothing)
{
    Write(MakeGroups({{QStringLiteral("a"), 2}, {QStringLiteral("b"), 1}}));
    const QByteArray before = TestFiles::ReadFile(CustomEmotions::DefinitionFile(Root));
    auto manager = Open();
    manager->zvGroupsClickZone(1);
    manager->btnRemoveGroupClick();
    EXPECT_EQ(manager->SelectedGroup(), 0); // the last one when the removed was last
    manager->btnRemoveGroupClick();
    EXPECT_EQ(manager->SelectedGroup(), -1);
    EXPECT_FALSE(manager->AddImageButton()->isEnabled());
    EXPECT_FALSE(manager->RemoveGroupButton()->isEnabled());
    EXPECT_EQ(manager->ImagesView()->GetTotalZoneCount(false), 0);
    manager->btnAddImageClick();
    EXPECT_EQ(Prompts.Messages, QStringList({NoGroup}));
    manager->btnCancelClick();
    EXPECT_EQ(manager->ModalResult(), mrCancel);
    EXPECT_EQ(TestFiles::ReadFile(CustomEmotions::DefinitionFile(Root)), before);
}

TEST_F(EmotionManager, AddDialogWarnsUntilAGroupIsChosenAndStoresOnlyAPictureItCopied)
{
    const QString picture = Picture(QStringLiteral("Chat Files/<b>pic\n1&amp;.png"));
    TFrmAddEmotion dialog(Session, picture);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmAddEmotion"));
    EXPECT_TRUE(dialog.Picture()->HasImage());
    EXPECT_EQ(dialog.GroupCombo()->ItemIndex(), -1);
    dialog.btAddClick();
    EXPECT_EQ(Prompts.Messages, QStringList({NoGroup}));
    EXPECT_FALSE(Written());

    Prompts.InputAnswers = {QStringLiteral(u"收藏")};
    dialog.btnAddGroupClick();
    EXPECT_EQ(dialog.GroupCombo()->Text(), QStringLiteral(u"收藏"));
    EXPECT_FALSE(Written()); // nothing until OK
    dialog.btAddClick();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    const TEmotionGroups saved = CustomEmotions::Read(Root, false);
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(saved[0].Images.size(), 1u);
    EXPECT_EQ(saved[0].Images[0].FileName, QStringLiteral("<b>pic\n1&amp;.png"));

    // A picture that cannot be copied is not stored.
    Prompts.Messages.clear();
    TFrmAddEmotion missing(Session, Root + QStringLiteral("gone.png"));
    EXPECT_FALSE(missing.Picture()->HasImage());
    EXPECT_EQ(missing.GroupCombo()->ItemIndex(), 0);
    missing.btAddClick();
    EXPECT_EQ(Prompts.Messages.size(), 1);
    EXPECT_EQ(missing.ModalResult(), mrNone);
    EXPECT_EQ(CustomEmotions::Read(Root, false)[0].Images.size(), 1u);
}
