// The dialog facade: CloseAllForms in its fixed order, each close once and
// guarded alone; operations whose window is not built yet; the
// conversations refused while no login is current; exceptions that stop at
// the facade; the discussion-group join operations that do nothing.
#include "uDialogWizard.h"

#include "DebugOutput.h"
#include "RecordingPrompts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

template <class R> R Default()
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

// Every slot filled with a recorder of its name.
void FillAll(TDialogWizard &wizard, QStringList &log)
{
#define VT_RECORD(name, result, params, args)                                                      \
    wizard.Slots.name = [&log](auto &&...) -> result {                                             \
        log.append(QStringLiteral(#name));                                                         \
        return Default<result>();                                                                  \
    };
    VT_DIALOG_WIZARD_OPERATIONS(VT_RECORD)
#undef VT_RECORD
    wizard.Slots.CloseAllImageViewerForms = [&log] {
        log.append(QStringLiteral("CloseAllImageViewerForms"));
    };
}

// The order of CloseAllForms less the three join-room steps, which do nothing.
const QStringList CloseOrder = {"CloseAboutForm",
                                "CloseLoginErrorForm",
                                "CloseAllHintForms",
                                "CloseAllGroupHintForms",
                                "CloseAllRoomHintForms",
                                "CloseAllRemindMeWhenLoginForms",
                                "CloseAllFileTransCompletedForms",
                                "CloseAllFileTransCancelOrRefuseForms",
                                "CloseUserProfileForm",
                                "CloseChangePasswordForm",
                                "CloseChangePwdProtectForm",
                                "CloseChangeFaceForm",
                                "CloseChangePhotoForm",
                                "CloseConfigForm",
                                "CloseDeviceForm",
                                "CloseNetworkForm",
                                "CloseChangeSkinForm",
                                "CloseMsgMngForm",
                                "CloseSysMsgMngForm",
                                "CloseFileTransMngForm",
                                "CloseKeepFileTransForm",
                                "CloseSearchForm",
                                "CloseAddGroupForm",
                                "CloseAllGroupMngForms",
                                "CloseAllChangeGroupOwnerForms",
                                "CloseAddRoomForm",
                                "CloseAllRoomMngForms",
                                "CloseAllChangeRoomOwnerForms",
                                "CloseAllViewContactForms",
                                "CloseAllViewGroupForms",
                                "CloseAllViewRoomForms",
                                "CloseAllViewWebAppForms",
                                "CloseAllWebAppSettingForms",
                                "CloseAllModifyWebAppForms",
                                "CloseAllAddContactForms",
                                "CloseAllJoinRequestForms",
                                "CloseAllJoinResponseForms",
                                "CloseAllJoinGroupForms",
                                "CloseAllJoinGroupRequestForms",
                                "CloseAllJoinGroupResponseForms",
                                "CloseAllChatForms",
                                "CloseAllSMSChatForms",
                                "CloseAllSMSGroupChatForms",
                                "CloseAllGroupChatForms",
                                "CloseAllRoomChatForms",
                                "CloseAllWebVisitorChatForms",
                                "CloseAllWebAppBrowserForms",
                                "CloseAllImageViewerForms",
                                "CloseAllViewAddrLstItemForms",
                                "CloseAllMultiSendForms"};

TEST(DialogWizard, CloseAllFormsClosesEveryKindOnceInOrder)
{
    TRecordingPrompts prompts;
    TDialogWizard wizard;
    QStringList log;
    FillAll(wizard, log);
    wizard.CloseAllForms();
    EXPECT_EQ(log, CloseOrder);
    // Logout and then exit: the second run closes the same kinds again and
    // opens nothing.
    log.clear();
    wizard.CloseAllForms();
    EXPECT_EQ(log, CloseOrder);
    EXPECT_TRUE(prompts.Calls.isEmpty());
}

TEST(DialogWizard, AFailingCloseIsReportedAndTheLaterClosesStillRun)
{
    TDialogWizard wizard;
    QStringList log;
    FillAll(wizard, log);
    wizard.Slots.CloseConfigForm = [] { throw std::runtime_error("config window"); };
    DebugOutput::Capture capture;
    wizard.CloseAllForms();
    QStringList expected = CloseOrder;
    expected.removeOne(QStringLiteral("CloseConfigForm"));
    EXPECT_EQ(log, expected);
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Contains(QStringLiteral("config window")));
    EXPECT_TRUE(capture.Contains(QStringLiteral("TDialogWizard.CloseConfigForm")));
}

TEST(DialogWizard, AnOpenWithoutItsWindowShowsTheNoticeOnce)
{
    TRecordingPrompts prompts;
    TDialogWizard wizard;
    DebugOutput::Capture capture;
    wizard.OpenChatForm(10001, false);
    wizard.OpenMsgMngForm(1, 0, 0, 0, QString());
    EXPECT_EQ(prompts.Calls, QStringList({QStringLiteral("not-available OpenChatForm"),
                                          QStringLiteral("not-available OpenMsgMngForm")}));
    EXPECT_EQ(capture.Lines().size(), 2);
    EXPECT_TRUE(capture.Contains(QStringLiteral("OpenChatForm")));
    // Nothing of it can be open: finding and closing are silent.
    prompts.Calls.clear();
    capture.Clear();
    EXPECT_EQ(wizard.FindChatForm(10001), nullptr);
    wizard.CloseAllChatForms();
    wizard.CloseAllForms();
    QString html = QStringLiteral("kept");
    wizard.MakeHintHTML(QStringLiteral("t"), QStringLiteral("b"), html);
    EXPECT_TRUE(prompts.Calls.isEmpty());
    EXPECT_TRUE(capture.Lines().isEmpty());
}

TEST(DialogWizard, WithNoLoginTheConversationsOpenForNobody)
{
    TDialogWizard wizard;
    QStringList log;
    FillAll(wizard, log);
    wizard.LoginCurrent = false;
    const auto openAll = [&] {
        wizard.OpenChatForm(21, false);
        wizard.OpenGroupChatForm(3);
        wizard.OpenRoomChatForm(4);
        wizard.OpenSMSChatForm(21, QString());
        wizard.OpenSMSGroupChatForm(21);
        wizard.OpenWebVisitorChatForm(7);
        wizard.OpenMultiSendForm(QString(), QString(), QStringLiteral("21"), QString(),
                                 QStringLiteral("SendMessage"));
        // Windows of this program's own, not of the login.
        wizard.OpenAboutForm();
        wizard.OpenLoginErrorForm(QStringLiteral("why"));
    };
    DebugOutput::Capture capture;
    openAll();
    EXPECT_EQ(log, QStringList({"OpenAboutForm", "OpenLoginErrorForm"}));
    EXPECT_TRUE(capture.Contains(QStringLiteral("OpenChatForm")));

    log.clear();
    wizard.LoginCurrent = true;
    openAll();
    EXPECT_EQ(log.size(), 9);
}

TEST(DialogWizard, AnUnfilledLoginErrorBoxStillTellsWhyTheLoginFailed)
{
    TRecordingPrompts prompts;
    TDialogWizard wizard;
    DebugOutput::Capture capture;
    wizard.OpenLoginErrorForm(QStringLiteral(u"帐号或密码错误！"));
    wizard.CloseLoginErrorForm();
    EXPECT_EQ(prompts.Calls, QStringList{QStringLiteral(u"warning 帐号或密码错误！")});
    // The operation's name goes to the debug output only.
    EXPECT_TRUE(capture.Contains(QStringLiteral("OpenLoginErrorForm")));
    // A filled slot is the window's to show.
    prompts.Calls.clear();
    QString shown;
    wizard.Slots.OpenLoginErrorForm = [&](const QString &text) { shown = text; };
    wizard.OpenLoginErrorForm(QStringLiteral(u"帐号已冻结！"));
    EXPECT_EQ(shown, QStringLiteral(u"帐号已冻结！"));
    EXPECT_TRUE(prompts.Calls.isEmpty());
}

TEST(DialogWizard, FillingASlotTakesItOffTheUnfilledList)
{
    TDialogWizard wizard;
    const QStringList before = wizard.UnfilledOperations();
    EXPECT_EQ(before.size(), 120); // the operations and the image viewer's close-all
    EXPECT_TRUE(before.contains(QStringLiteral("OpenAboutForm")));
    EXPECT_FALSE(before.contains(QStringLiteral("OpenJoinRoomRequestForm")));
    int opened = 0;
    wizard.Slots.OpenAboutForm = [&] { ++opened; };
    EXPECT_FALSE(wizard.UnfilledOperations().contains(QStringLiteral("OpenAboutForm")));
    EXPECT_EQ(wizard.UnfilledOperations().size(), before.size() - 1);
    TRecordingPrompts prompts;
    wizard.OpenAboutForm();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(prompts.Calls.isEmpty());
}

TEST(DialogWizard, ExceptionsStopAtTheFacade)
{
    TDialogWizard wizard;
    wizard.Slots.OpenAddContactForm = [](qint32) { throw std::runtime_error("add contact"); };
    wizard.Slots.FindChatForm = [](qint32) -> QWidget * { throw std::runtime_error("find"); };
    DebugOutput::Capture capture;
    EXPECT_NO_THROW(wizard.OpenAddContactForm(5));
    EXPECT_EQ(wizard.FindChatForm(5), nullptr);
    EXPECT_EQ(capture.Lines().size(), 2);
    EXPECT_TRUE(capture.Contains(QStringLiteral("[modulename]:Main.bpl")));
    EXPECT_TRUE(capture.Contains(QStringLiteral("[unitname]:uDialogWizard")));
}

TEST(DialogWizard, TheJoinRoomOperationsDoNothing)
{
    TRecordingPrompts prompts;
    TDialogWizard wizard;
    QStringList log;
    FillAll(wizard, log);
    DebugOutput::Capture capture;
    wizard.OpenJoinRoomRequestForm(300000, 10002, QStringLiteral(u"请让我加入"));
    wizard.OpenJoinRoomResponseForm(300000, 10002, QString(), true);
    wizard.CloseAllJoinRoomForms();
    wizard.CloseAllJoinRoomRequestForms();
    wizard.CloseAllJoinRoomResponseForms();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(prompts.Calls.isEmpty());
    EXPECT_TRUE(capture.Lines().isEmpty());
}

} // namespace
