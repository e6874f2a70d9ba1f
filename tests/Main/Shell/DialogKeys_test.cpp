// Every dialog of the program closes on Escape pressed in its focused
// control, modal or not. Each case makes its dialog, which must be of the
// class it names; the table names every dialog class of the program, found
// on the compiler's syntax trees (every class derived from the tool form or
// from Qt's dialog, however spelled: LinkRule_dialog_cases, by
// tests/Main/LinkRules/dialog_classes.py, which reads the names of the
// table below), so a new dialog fails that check until it has a case here.
// Then the discussion-group dialog's inputs, one by one.
#include "../../fakes/RecordingPrompts.h"
#include "AddContactFrm.h"
#include "AddEmotionFrm.h"
#include "AddGroupFrm.h"
#include "AddNetworkFrm.h"
#include "AddWebAppFrm.h"
#include "AddrLstDialogs.h"
#include "CameraImageFrm.h"
#include "ChangeGroupOwnerFrm.h"
#include "ChangePasswordFrm.h"
#include "ChangePictureFrm.h"
#include "ChangePwdProtectFrm.h"
#include "ChangeSkinFrm.h"
#include "ClientSession.h"
#include "ConfigFrm.h"
#include "DeviceFrm.h"
#include "EmotionMngFrm.h"
#include "FileTransMngFrm.h"
#include "GroupMngFrm.h"
#include "JoinGroupFrm.h"
#include "JoinGroupWindows.h"
#include "JoinWindows.h"
#include "KeepFileTransFrm.h"
#include "KeyboardKeys.h"
#include "LoginErrorFrm.h"
#include "ModifyWebAppFrm.h"
#include "NetworkFrm.h"
#include "PickerReads.h"
#include "QueryExitAppFrm.h"
#include "SearchFrm.h"
#include "SelContactsFrm.h"
#include "SnapScreenFrm.h"
#include "SysMsgMngFrm.h"
#include "TestWait.h"
#include "UserProfileFrm.h"
#include "VTUI_Edits.h"
#include "VTUI_InputBox.h"
#include "VTUI_Keyboard.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PagePromptFrm.h"
#include "ViewAddrLstItemFrm.h"
#include "ViewContactFrm.h"
#include "ViewGroupFrm.h"
#include "ViewWebAppFrm.h"
#include "WebAppSettingFrm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>
#include <cxxabi.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

QString ClassOf(const QWidget &widget)
{
    const char *mangled = typeid(widget).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 ? name.get() : mangled);
}

// What the dialogs need: a session, prompts that answer at once.
struct TDialogs {
    TDialogs() { Session.SetUserRoot(Root.path()); }
    QTemporaryDir Root;
    TClientSession Session;
    TRecordingPrompts Prompts;
    TRecordingBoxes Boxes;
};

struct TDialogCase {
    const char *Class;
    std::function<QWidget *(TDialogs &)> Make;
};

const std::vector<TDialogCase> &Cases()
{
    using D = TDialogs;
    static const std::vector<TDialogCase> cases = {
        {"TfrmMessageBox",
         [](D &) { return new TfrmMessageBox(QStringLiteral("删除？"), mbYesNo, miQuestion); }},
        {"TfrmInputBox",
         [](D &) {
             return new TfrmInputBox(QStringLiteral("改名"), QStringLiteral("新名称："),
                                     QStringLiteral("a"), 12);
         }},
        {"TfrmPagePrompt", [](D &) { return new TfrmPagePrompt; }},
        {"TfrmSnapScreen",
         [](D &) {
             QImage screen(320, 240, QImage::Format_RGB32);
             screen.fill(Qt::gray);
             return new TfrmSnapScreen(screen);
         }},
        {"TfrmSelContacts",
         [](D &d) { return new TfrmSelContacts(d.Session, {}, TPickerSources{}); }},
        {"TfrmEmotionMng", [](D &d) { return new TfrmEmotionMng(d.Session, nullptr); }},
        {"TFrmAddEmotion",
         [](D &d) {
             return new TFrmAddEmotion(d.Session, d.Root.filePath(QStringLiteral("no.png")));
         }},
        {"TfrmCameraImage", [](D &) { return new TfrmCameraImage(nullptr, 0, {}); }},
        {"TfrmChangePassword", [](D &d) { return new TfrmChangePassword(d.Session); }},
        {"TfrmChangePwdProtect", [](D &d) { return new TfrmChangePwdProtect(d.Session); }},
        {"TfrmChangePicture",
         [](D &d) { return new TfrmChangePicture(d.Session, FaceEditorKind(), {}); }},
        {"TfrmLoginError",
         [](D &d) { return new TfrmLoginError(d.Session, QStringLiteral("密码错误")); }},
        {"TfrmUserProfile", [](D &d) { return new TfrmUserProfile(d.Session); }},
        {"TfrmAddContact", [](D &d) { return new TfrmAddContact(d.Session); }},
        {"TfrmJoinRequest", [](D &d) { return new TfrmJoinRequest(d.Session); }},
        {"TfrmJoinResponse", [](D &d) { return new TfrmJoinResponse(d.Session); }},
        {"TfrmSearch", [](D &d) { return new TfrmSearch(d.Session); }},
        {"TfrmViewContact", [](D &d) { return new TfrmViewContact(d.Session); }},
        {"TfrmAddGroup", [](D &d) { return new TfrmAddGroup(d.Session, false); }},
        {"TfrmAddGroup", [](D &d) { return new TfrmAddGroup(d.Session, true); }},
        {"TfrmChangeGroupOwner", [](D &d) { return new TfrmChangeGroupOwner(d.Session, false); }},
        {"TfrmGroupMng", [](D &d) { return new TfrmGroupMng(d.Session, true); }},
        {"TfrmJoinGroup", [](D &d) { return new TfrmJoinGroup(d.Session); }},
        {"TfrmJoinGroupRequest", [](D &d) { return new TfrmJoinGroupRequest(d.Session); }},
        {"TfrmJoinGroupResponse", [](D &d) { return new TfrmJoinGroupResponse(d.Session); }},
        {"TfrmViewGroup", [](D &) { return new TfrmViewGroup; }},
        {"TfrmQueryExitApp", [](D &d) { return new TfrmQueryExitApp(d.Session, {}); }},
        {"TfrmAddNetwork", [](D &) { return new TfrmAddNetwork; }},
        {"TfrmNetwork", [](D &d) { return new TfrmNetwork(d.Session); }},
        {"TfrmChangeSkin", [](D &d) { return new TfrmChangeSkin(d.Session); }},
        {"TfrmConfig", [](D &d) { return new TfrmConfig(d.Session); }},
        {"TfrmDevice",
         [](D &d) {
             return new TfrmDevice(d.Session, {nullptr, [] { return TDeviceLists{}; }});
         }},
        {"TfrmFileTransMng", [](D &d) { return new TfrmFileTransMng(d.Session, {}); }},
        {"TfrmKeepFileTrans", [](D &d) { return new TfrmKeepFileTrans(d.Session, {}); }},
        {"TfrmAddWebApp", [](D &d) { return new TfrmAddWebApp(d.Session); }},
        {"TfrmModifyWebApp", [](D &d) { return new TfrmModifyWebApp(d.Session, {}); }},
        {"TfrmViewWebApp", [](D &d) { return new TfrmViewWebApp(d.Session); }},
        {"TfrmWebAppSetting", [](D &d) { return new TfrmWebAppSetting(d.Session, {}); }},
        {"TfrmSelAddrLstCategory", [](D &d) { return new TfrmSelAddrLstCategory(d.Session); }},
        {"TfrmAddAddrLstItem", [](D &d) { return new TfrmAddAddrLstItem(d.Session); }},
        {"TfrmViewAddrLstItem", [](D &d) { return new TfrmViewAddrLstItem(d.Session, {}); }},
        {"TfrmSysMsgMng", [](D &d) { return new TfrmSysMsgMng(d.Session); }},
    };
    return cases;
}

// A dialog shown and holding the keyboard; freed with the test when it did
// not free itself on closing (or did not close).
class TShownDialog
{
public:
    explicit TShownDialog(QWidget *dialog) : FDialog(dialog)
    {
        // Opened as the user's click opens it: a box that came by itself
        // would rightly hold a key pressed as it shows.
        NoteUserInput();
        dialog->show();
        Keyboard = TestWait::WaitUntil([&] {
            return FDialog && FDialog->windowHandle() &&
                   QGuiApplication::focusWindow() == FDialog->windowHandle();
        });
    }
    ~TShownDialog()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete FDialog.data();
    }
    bool Closed() const { return !FDialog || !FDialog->isVisible(); }
    bool Keyboard = false;

private:
    QPointer<QWidget> FDialog;
};

TEST(DialogKeys, EveryDialogClosesOnEscapeInItsFocusedControl)
{
    for (const TDialogCase &c : Cases()) {
        TDialogs dialogs;
        QWidget *dialog = c.Make(dialogs);
        SCOPED_TRACE(c.Class);
        EXPECT_EQ(ClassOf(*dialog), QLatin1String(c.Class));
        TShownDialog shown(dialog);
        ASSERT_TRUE(shown.Keyboard) << "the dialog never had the keyboard";
        KeyboardKeys::Press(Qt::Key_Escape);
        const QWidget *focused = QApplication::focusWidget();
        EXPECT_TRUE(TestWait::WaitUntil([&] { return shown.Closed(); }))
            << "open after Escape in " << (focused ? ClassOf(*focused) : QString()).toStdString();
    }
}

// The discussion-group dialog: Escape closes it from either input; Enter in
// the name creates as OK does (refused with a warning without a name), and
// is a new line in the introduction.
TEST(DialogKeys, TheDiscussionGroupDialogAnswersInBothInputs)
{
    enum TInput { Name, Intro };
    struct TRow {
        const char *Name;
        TInput Input;
        Qt::Key Key;
        const char *RoomName;
        bool Closed;
        const char *Warning;
    } rows[] = {
        {"Escape in the name", Name, Qt::Key_Escape, "", true, nullptr},
        {"Escape in the introduction", Intro, Qt::Key_Escape, "team", true, nullptr},
        {"Enter in the name", Name, Qt::Key_Return, "team", true, nullptr},
        {"Enter in an empty name", Name, Qt::Key_Return, " ", false, "请输入讨论组名称！"},
        {"Enter in the introduction", Intro, Qt::Key_Return, "team", false, nullptr},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        TDialogs dialogs;
        auto *dialog = new TfrmAddGroup(dialogs.Session, true);
        dialog->edtGroupName->SetText(QString::fromUtf8(row.RoomName));
        TShownDialog shown(dialog);
        ASSERT_TRUE(shown.Keyboard);
        QWidget *input =
            row.Input == Name ? static_cast<QWidget *>(dialog->edtGroupName) : dialog->mmGroupIntro;
        input->setFocus();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return input->hasFocus(); }));
        const QPointer<TfrmAddGroup> alive(dialog);
        KeyboardKeys::Press(row.Key);
        if (row.Closed)
            EXPECT_TRUE(TestWait::WaitUntil([&] { return shown.Closed(); }));
        else
            EXPECT_FALSE(shown.Closed());
        const QStringList warnings =
            row.Warning ? QStringList{QStringLiteral("warning ") + QString::fromUtf8(row.Warning)}
                        : QStringList{};
        EXPECT_EQ(dialogs.Prompts.Calls, warnings);
        if (row.Input == Intro && !row.Closed && alive)
            EXPECT_TRUE(dialog->mmGroupIntro->toPlainText().contains(QLatin1Char('\n')));
    }
}

} // namespace
