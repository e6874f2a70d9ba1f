// Every popup of ours, open together, against every road that ends a login
// (a forced log-off from the test peer, the log-out and exit commands, a
// lost connection, the program's end): none is left shown when the road
// is taken, none when the login window is asked for, and the contacts
// menu's items chosen afterwards (the chat, the file chooser, the removal
// and its request) do nothing for the ended login.
#include "CardSlots.h"
#include "CardWindow.h"
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "EngineSession.h"
#include "ListPages.h"
#include "LoginFixture.h"
#include "MainDM.h"
#include "MainDM_Poppers.h"
#include "MainFrm.h"
#include "PeerRoster.h"
#include "PopupForm_LookupResultFrm.h"
#include "PopupForm_MsgBoxFrm.h"
#include "PopupForm_StartMenuFrm.h"
#include "SelEmotionFrm.h"
#include "SelFontFrm.h"
#include "TrayIcon.h"
#include "VTUI_PopupList.h"
#include "VTUI_PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <functional>

using namespace DataModuleFakes;
using namespace LoginFixture;
using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;
constexpr qint32 Colleague = 21;

TRosterUser User(qint32 id, const QString &name)
{
    TRosterUser user;
    user.UserId = id;
    user.UserName = QStringLiteral("u%1").arg(id);
    user.ActualName = name;
    user.DepartId = 1;
    return user;
}

// The own user and a colleague in one department; the colleague is a
// contact in the default contact group.
TPeerRoster Roster()
{
    TPeerRoster roster;
    roster.Departments = {{1, QStringLiteral(u"总部"), 0}};
    const TRosterUser own = User(Own, QStringLiteral(u"李雷"));
    const TRosterUser colleague = User(Colleague, QStringLiteral(u"韩梅梅"));
    roster.DepartmentUsers = {own, colleague};
    TRosterContact contact;
    contact.User = colleague;
    TRosterContactGroup group;
    group.ContactGroupName = QStringLiteral(u"我的好友");
    group.Contacts = {contact};
    TRosterContactGroup moveTo = group;
    moveTo.ContactGroupId = 5;
    moveTo.ContactGroupName = QStringLiteral(u"同事");
    moveTo.Contacts = {};
    roster.ContactGroups = {group, moveTo};
    return roster;
}

class LogoffPopupsTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Service = std::make_unique<TPeerRosterService>(Roster(), Own);
        Service->Install(Server.Script());
        Script.Answer.AddSection(
            [roster = Roster()](TBTNode20 &top) { AppendRosterNodes(top, roster); });
        ASSERT_TRUE(LogIn(Script));
        Session = MakeEngineSession(*Client);
        FillCardSlots(Wizard.Slots, *Session);
        auto desktop = std::make_unique<TFakeDesktop>();
        Desktop = desktop.get();
        Dm = std::make_unique<TdmMain>(*Session, &Wizard, std::move(desktop),
                                       [](const QString &, QIcon &) { return false; });
        SetDMMain(Dm.get());
        TMainFormSeams seams;
        seams.CreateTrayIcon = [] { return std::make_unique<TFakeTrayIcon>(); };
        Form = std::make_unique<TfrmMain>(*Session, Pages, seams);
        Form->OnClient_LoginSuccessExecute();
        Dm->MainForm.ClearLoginData = [this](bool hideTrayIcon) {
            Form->ClearLoginData(hideTrayIcon);
        };
        Dm->MainForm.OpenLoginForm = [this](const QRect &, bool) {
            ++LoginWindows;
            ShownAtLogin = ShownPopups();
        };
        Dm->MainForm.Terminate = [] {};
    }
    void TearDown() override
    {
        Form.reset();
        FreeCards();
        Dm.reset();
        for (const QPointer<QWidget> &popup : Popups)
            delete popup.data();
        Session.reset();
        TLoginFixture::TearDown();
    }

    // Each kind of popup of ours, shown: the contacts menu with its
    // move-to level, the tray menu, the start menu, the message-box popup,
    // the lookup list, a combo list, the emotion and font pickers, and the
    // colleague's card.
    void OpenEveryPopup()
    {
        Popups.clear();
        TVTPopupMenu *contacts =
            PrepareContactMenu(*Dm, {Colleague, 0, {}},
                               {{0, QStringLiteral(u"我的好友")}, {5, QStringLiteral(u"同事")}});
        ASSERT_TRUE(contacts);
        contacts->Popup(40, 40);
        TVTPopupMenuForm *root = contacts->RootForm();
        ASSERT_TRUE(root);
        for (QAction *item : contacts->actions())
            if (item->menu() && item->isVisible())
                root->CreateChildPopupForm(item);
        root->PopupChildMenuForm(200, 40);
        ASSERT_TRUE(root->ChildForm());
        Popups << root << root->ChildForm();
        TVTPopupMenu *tray = Dm->Menu(QStringLiteral("ppmTrayIcon"));
        tray->Popup(400, 40);
        Popups << tray->RootForm();
        Popups << new TfrmPopupForm_StartMenu
               << new TfrmPopupForm_MsgBox(*Session, nullptr, &Wizard)
               << new TfrmPopupForm_LookupResult(*Session, nullptr) << new TfrmPopupList
               << new TfrmSelEmotion(*Session, nullptr) << new TfrmSelFont(nullptr);
        for (const QPointer<QWidget> &popup : Popups)
            popup->show();
        Wizard.ShowPersonCard(TPersonCardKind::Contact, Colleague, QRect(0, 0, 200, 400),
                              QRect(10, 10, 40, 40));
        ASSERT_EQ(ShownPopups().size(), Popups.size() + 1) << Joined(ShownPopups());
    }

    static std::string Joined(const QStringList &texts) { return texts.join(u' ').toStdString(); }

    // The object names (or classes) of our popups and cards still shown.
    static QStringList ShownPopups()
    {
        QStringList shown;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() &&
                (dynamic_cast<TVTBasePopupForm *>(window) || dynamic_cast<TCardWindow *>(window)))
                shown << (window->objectName().isEmpty()
                              ? QString::fromLatin1(window->metaObject()->className())
                              : window->objectName());
        return shown;
    }

    std::unique_ptr<TPeerRosterService> Service;
    TLoginScript Script;
    TRecordingDialogWizard Wizard;
    TScriptedPrompts Prompts;
    TFakeDesktop *Desktop = nullptr;
    std::unique_ptr<TClientSession> Session;
    std::unique_ptr<TdmMain> Dm;
    TListPages Pages;
    std::unique_ptr<TfrmMain> Form;
    QList<QPointer<QWidget>> Popups;
    int LoginWindows = 0;
    QStringList ShownAtLogin;
};

TEST_F(LogoffPopupsTest, EveryRoadThatEndsALoginClosesEveryPopupAndLeavesNothingToAct)
{
    const struct {
        const char *Name;
        std::function<void()> Take;
        bool ShowsLogin;
        bool EndsTheEngineLogin; // the program's end frees the engine after
    } roads[] = {
        {"forced log-off",
         [&] { ASSERT_TRUE(Server.Send(MakeForceOffline(QStringLiteral("elsewhere")))); }, true,
         true},
        {"log-out", [&] { Dm->Action(QStringLiteral("acLogout"))->trigger(); }, true, true},
        {"exit", [&] { Dm->Action(QStringLiteral("acExitApp"))->trigger(); }, false, true},
        {"lost connection", [&] { Server.DropClient(); }, false, true},
        // What the runtime does at the end: the close-all, then the cards go.
        {"program end",
         [&] {
             Wizard.CloseAllForms();
             FreeCards();
         },
         false, false},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.Name);
        if (!Client->Logined())
            ASSERT_TRUE(LogIn(Script));
        ASSERT_TRUE(WaitUntil([&] { return Form->Logined() && Session->Logined(); }));
        OpenEveryPopup();
        const int logins = LoginWindows;
        road.Take();
        ASSERT_TRUE(WaitUntil([&] {
            return road.EndsTheEngineLogin ? !Client->Logined() && !Client->Logining() : true;
        }));
        EXPECT_EQ(Joined(ShownPopups()), "") << "after the road";
        if (road.ShowsLogin) {
            ASSERT_TRUE(WaitUntil([&] { return LoginWindows > logins; }));
            EXPECT_EQ(Joined(ShownAtLogin), "") << "when the login window was asked for";
        }
        if (!road.EndsTheEngineLogin)
            continue;
        // The left-over menu's items, chosen now, act for nobody.
        Wizard.Calls.clear();
        Prompts.Shown.clear();
        Desktop->Calls.clear();
        const int requests = int(ReceivedNames(Server).size());
        for (const char *item : {"acSendMessage", "acSendFile", "acRemoveContact",
                                 "acViewContactInfo", "acMultiSendMessage"})
            Dm->Action(QLatin1String(item))->trigger();
        EXPECT_EQ(Joined(Wizard.Calls.filter(QStringLiteral("Open"))), "");
        EXPECT_EQ(Joined(Prompts.Shown), "");
        EXPECT_EQ(Joined(Desktop->Calls), "");
        EXPECT_EQ(int(ReceivedNames(Server).size()), requests);
    }
}

} // namespace
