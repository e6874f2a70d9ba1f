// The group window's transcript and input menus: the picture entries only
// over a picture file that exists, save-as adding the picture's extension,
// "清屏" keeping the warning line, the input's cut and copy only over a
// selection, and a drop of pictures and a document on the input; the
// shared-files button's arrow menu and its page opening on the shared list,
// the tool bar's upload against the input's inserts, the capture entry, and
// a user link's menu acting on the link's user.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "ClientSession.h"
#include "GroupChatFrm.h"
#include "GroupChatMenus.h"
#include "GroupMemberList.h"
#include "GroupShareFilesPage.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "ScreenToolsTestInput.h"
#include "SessionParts.h"
#include "TranscriptMenu.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_RichEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{

class GroupChatMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(Dir.isValid());
        Groups.PutRecord(10, [](TGroup &group) { group.SetRecordName(QStringLiteral("Alpha")); });
        TGroupChatLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 800, 600); };
        links.Wizard = &Wizard;
        Windows = std::make_unique<TGroupChatWindows<TGroupSide>>(Session, links);
        Window = Windows->Open(10);
        ASSERT_NE(Window, nullptr);
        ASSERT_NE(Window->Menus(), nullptr);
    }
    QString Picture(const QString &name)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    bool Shown(const char *name)
    {
        return Window->Menus()->Action(QLatin1String(name))->isVisible();
    }

    QTemporaryDir Dir;
    TRecordingSession Engine;
    TGroupManager Groups{Engine};
    TRoomManager Rooms{Engine};
    // A session over the fixture's own managers: their requests are read from
    // the recording engine under them.
    TClientSession Session{[this] {
        TSessionParts parts;
        parts.Groups = &Groups;
        parts.Rooms = &Rooms;
        return parts;
    }()};
    WizardFakes::TRecordingWizard Wizard;
    TRecordingPrompts Choosers;
    TRecordingBoxes Boxes;
    std::unique_ptr<TGroupChatWindows<TGroupSide>> Windows;
    TfrmGroupChat *Window = nullptr;
};

TEST_F(GroupChatMenus, PictureEntriesOnlyOverAPictureFileThatExists)
{
    const QString png = Picture(QStringLiteral("a.PNG"));
    QFile::copy(png, Dir.filePath(QStringLiteral("b.jpg")));
    QFile::copy(png, Dir.filePath(QStringLiteral("c.jpeg")));
    QFile::copy(png, Dir.filePath(QStringLiteral("d.txt")));
    const std::pair<QString, bool> cases[] = {
        {png, true},
        {Dir.filePath(QStringLiteral("b.jpg")), true},
        {Dir.filePath(QStringLiteral("c.jpeg")), false},
        {Dir.filePath(QStringLiteral("d.txt")), false},
        {Dir.filePath(QStringLiteral("gone.gif")), false},
        {QString(), false},
    };
    for (const auto &[path, shown] : cases) {
        Window->Menus()->PrepareTranscriptMenu(path);
        EXPECT_EQ(Shown("acChatBox_SaveAs"), shown) << path.toStdString();
        EXPECT_EQ(Shown("acChatBox_AddEmotion"), shown) << path.toStdString();
        EXPECT_TRUE(Shown("acChatBox_Copy"));
        EXPECT_EQ(Window->Menus()->Transcript().Picture(), path);
    }
}

TEST_F(GroupChatMenus, SaveAsAddsThePicturesExtensionAndCopyPutsThePicture)
{
    const QString png = Picture(QStringLiteral("shot.png"));
    Window->Menus()->PrepareTranscriptMenu(png);
    Choosers.FileAnswer = Dir.filePath(QStringLiteral("saved"));
    EXPECT_TRUE(Window->Menus()->SavePictureAs());
    EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("saved.png"))).isFile());
    Choosers.FileAnswer = Dir.filePath(QStringLiteral("named.bmp"));
    EXPECT_TRUE(Window->Menus()->SavePictureAs());
    EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("named.bmp"))).isFile());
    Choosers.FileAnswer.clear();
    EXPECT_FALSE(Window->Menus()->SavePictureAs());

    Window->Menus()->Action(QStringLiteral("acChatBox_Copy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(8, 8));
}

TEST_F(GroupChatMenus, ClearKeepsTheWarningAndTheInputMenuFollowsTheSelection)
{
    Window->ChatBox()->AddHtmlLine(QStringLiteral("one"));
    Window->ChatBox()->AddHtmlLine(QStringLiteral("two"));
    Window->Menus()->Action(QStringLiteral("acChatBox_Clear"))->trigger();
    EXPECT_EQ(Window->ChatBox()->ItemCount() + Window->ChatBox()->QueuedCount(), 1);

    TVTRichEdit *input = Window->InputBox();
    input->setPlainText(QStringLiteral("hello"));
    Window->Menus()->PrepareInputMenu();
    EXPECT_FALSE(Shown("acInputBox_Cut"));
    EXPECT_FALSE(Shown("acInputBox_Copy"));
    input->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("x"));
    Window->Menus()->PrepareInputMenu();
    EXPECT_TRUE(Shown("acInputBox_Cut"));
    EXPECT_TRUE(Shown("acInputBox_Paste"));
}

TEST_F(GroupChatMenus, ADropPutsPicturesInTheInputAndOffersOnlyTheDocument)
{
    const QString png = Picture(QStringLiteral("p.png"));
    TVTRichEdit *input = Window->InputBox();
    input->OnCheckImageFile = [](QObject *, quint32 &id, QString &, const QString &) { id = 7; };
    QMimeData pictures;
    pictures.setUrls({QUrl::fromLocalFile(png)});
    Window->Menus()->OfferDropped(pictures);
    EXPECT_EQ(input->GetImageList().size(), 1u);
    EXPECT_TRUE(Boxes.Texts.isEmpty());

    QFile doc(Dir.filePath(QStringLiteral("d.doc")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("doc");
    doc.close();
    QMimeData both;
    both.setUrls({QUrl::fromLocalFile(png), QUrl::fromLocalFile(doc.fileName())});
    Boxes.Answer = mrNo;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &both, Qt::LeftButton, Qt::NoModifier);
    // As the input's viewport hands the drop to the window's filter.
    QObject *filter = Window->Menus();
    EXPECT_TRUE(filter->eventFilter(input->viewport(), &drop));
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"确定要上传到群共享吗？")});
    EXPECT_EQ(input->GetImageList().size(), 2u);
}

TEST_F(GroupChatMenus, FilesMenuToolBarUploadAndInputInsertsEachAskTheirChooser)
{
    TVTPopupMenu *files = Window->Menus()->ShareFilesMenu();
    EXPECT_EQ(TGroupMemberPage::MenuEntries(*files),
              (QStringList{QStringLiteral(u"上传文件"), QStringLiteral(u"上传文件夹"),
                           QStringLiteral(u"打开共享文件下载目录")}));
    auto *upload = Window->findChild<TVTSpeedButton *>(QStringLiteral("btnInsertFiles"));
    ASSERT_NE(upload, nullptr);
    const auto action = [this](const char *name) {
        return [this, name] { Window->Menus()->Action(QLatin1String(name))->trigger(); };
    };
    // The tool bar's "上传文件" goes to the shelf; "插入文件" into the message.
    const std::pair<std::function<void()>, QString> cases[] = {
        {action("acUploadFile"), QStringLiteral("file ")},
        {action("acUploadDirectory"), QStringLiteral(u"folder 请选择一个文件夹:")},
        {[upload] { upload->OnClick(upload); }, QStringLiteral("file ")},
        {action("acInputBox_InsertFiles"), QStringLiteral(u"file 插入文件")},
        {action("acInputBox_InsertImages"), QStringLiteral(u"file 插入图片")},
    };
    for (const auto &[run, call] : cases) {
        Choosers.Calls.clear();
        run();
        EXPECT_EQ(Choosers.Calls, QStringList{call});
    }
}

TEST_F(GroupChatMenus, TheFilesButtonsArrowKeepsThePageAndTheCapturesArrowOffersTheCapture)
{
    using namespace ScreenToolsTestInput;
    auto *button = Window->findChild<TVTDropDownButton *>(QStringLiteral("btnShareFiles"));
    ASSERT_NE(button, nullptr);
    const QPoint arrow(button->width() - 2, button->height() / 2);
    Mouse(*button, QEvent::MouseMove, arrow);
    ASSERT_TRUE(button->MouseInArrow());
    Click(*button, arrow);
    EXPECT_FALSE(button->Down());
    const QPoint main(4, button->height() / 2);
    Mouse(*button, QEvent::MouseMove, main);
    Click(*button, main);
    EXPECT_TRUE(button->Down());

    auto *snap = Window->findChild<TVTDropDownButton *>(QStringLiteral("btnSnapScreen"));
    ASSERT_NE(snap, nullptr);
    const QPoint snapArrow(snap->width() - 2, snap->height() / 2);
    Mouse(*snap, QEvent::MouseMove, snapArrow);
    Click(*snap, snapArrow);
    auto *menu = Window->findChild<TVTPopupMenu *>(QStringLiteral("pmSnapScreen"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TGroupMemberPage::MenuEntries(*menu),
              (QStringList{QStringLiteral(u"屏幕截图"), QStringLiteral(u"截图时隐藏当前窗口")}));
    menu->actions().first()->trigger();
    EXPECT_EQ(Wizard.Calls, QStringList{QStringLiteral("ShowSnapScreen")});
}

TEST_F(GroupChatMenus, TheFilesPageOpensOnTheSharedListEachTime)
{
    using namespace ScreenToolsTestInput;
    auto *button = Window->findChild<TVTDropDownButton *>(QStringLiteral("btnShareFiles"));
    ASSERT_NE(button, nullptr);
    TGroupShareFilesPage *page = Window->ShareFilesPage();
    ASSERT_NE(page, nullptr);
    const QPoint main(4, button->height() / 2);
    Mouse(*button, QEvent::MouseMove, main);
    for (const int left :
         {int(TGroupShareFilesPage::ssDownloads), int(TGroupShareFilesPage::ssUploads)}) {
        page->SetActiveSheet(left);
        Click(*button, main);
        ASSERT_TRUE(button->Down()) << left;
        EXPECT_EQ(page->ActiveSheet(), TGroupShareFilesPage::ssFiles) << left;
        page->SetActiveSheet(left);
        Click(*button, main);
        EXPECT_FALSE(button->Down()) << left;
    }
}

TEST_F(GroupChatMenus, AUserLinkAimsTheMemberActionsAtItsUser)
{
    for (const auto &[id, name] : {std::pair{502, "Bob"}, std::pair{503, "Cid"}})
        Groups.PutMember(
            10, id, [name = name](TGroupMember &member) { member.NickName = QLatin1String(name); });
    Window->Members()->Refresh();
    // The member list's last target is not the link's.
    Window->Members()->SetMenuTarget(503);
    TGroupChatMenus &menus = *Window->Menus();
    EXPECT_FALSE(menus.PrepareUserMenu(0));
    ASSERT_TRUE(menus.PrepareUserMenu(502));
    EXPECT_EQ(TGroupMemberPage::MenuEntries(*menus.UserMenu()),
              (QStringList{QStringLiteral(u"发送即时消息"), QStringLiteral("-"),
                           QStringLiteral(u"添加为联系人"), QStringLiteral(u"查看资料")}));
    for (const char *name : {"acSendGroupMessage", "acViewMemberInfo"})
        menus.Action(QLatin1String(name))->trigger();
    ASSERT_EQ(Wizard.Calls.size(), 2) << Wizard.Calls.join(u'|').toStdString();
    EXPECT_EQ(Wizard.Calls[0], QStringLiteral("OpenChatForm 502 false"));
    EXPECT_TRUE(Wizard.Calls[1].startsWith(QStringLiteral("OpenViewContactForm 502")))
        << Wizard.Calls[1].toStdString();
}

} // namespace

TEST_F(GroupChatMenus, InsertsAskForSeveralFilesUnderTheirFilters)
{
    struct TManyFiles : TRecordingPrompts {
        QStringList Filters;
        QStringList ChooseOpenFiles(QWidget *, const QString &, const QString &filter) override
        {
            Filters << filter;
            return {};
        }
    } chooser;
    Window->Menus()->Action(QStringLiteral("acInputBox_InsertImages"))->trigger();
    Window->Menus()->Action(QStringLiteral("acInputBox_InsertFiles"))->trigger();
    EXPECT_EQ(chooser.Filters,
              (QStringList{QStringLiteral(u"所有支持的图片 (*.bmp *.jpg *.jpeg *.png *.gif)"),
                           QStringLiteral(u"所有支持的文件 (*.txt *.doc *.docx *.xls *.xlsx *.ppt "
                                          u"*.pptx *.pdf);;txt文本文件 (*.txt);;offlice办公文档 "
                                          u"(*.doc *.docx *.xls *.xlsx *.ppt *.pptx);;pdf文件 "
                                          u"(*.pdf)")}));
}

TEST_F(GroupChatMenus, WindowsOpenedOneAfterAnotherCascadeFromTheFirst)
{
    for (qint32 id : {11, 12})
        Groups.PutRecord(id, [](TGroup &group) { group.SetRecordName(QStringLiteral("Beta")); });
    const QPoint first = Window->pos();
    EXPECT_EQ(QRect(first, Window->size()).center(), QRect(0, 0, 800, 600).center());
    QWidget *second = Windows->Open(11);
    QWidget *third = Windows->Open(12);
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->pos(), first + QPoint(24, 24));
    // A further step would leave the 800 x 600 area at the bottom: the
    // third starts again at its corner.
    EXPECT_EQ(third->pos(), QPoint(0, 0));
    for (QWidget *window : {static_cast<QWidget *>(Window), second, third})
        EXPECT_TRUE(QRect(0, 0, 800, 600).contains(window->geometry()));
}
