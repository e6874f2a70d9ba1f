// The remembered logins: loading rules of LocalUsers.xml, the stored
// password, the order after a login, and the file's protection.

#include "AES.h"
#include "AppRootFixture.h"
#include "BTDOC20.h"
#include "DebugOutput.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"

namespace
{

const char *const Key = "B8E2C47A91D05F3E6A2B7C14E9D083F5";

struct TItemText {
    QString LoginName = "alice";
    QString Password;
    QString LoginStatus = "Online";
    QString RememberPWD = "False";
    QString AutoLogin = "False";
    QString UserId = "1001";
    QString UserName = "alice";
    QString NickName = "Al";
    QString ActualName = "Alice";
    QString FaceFile = "a.png";
    QString UserRoot = "%AppRoot%Users/1001/";
    QString Omit; // the element left out
};

QString ItemXml(const TItemText &t, const QString &tag = "Item")
{
    const QList<std::pair<QString, QString>> elements = {
        {"LoginName", t.LoginName},     {"Password", t.Password},   {"LoginStatus", t.LoginStatus},
        {"RememberPWD", t.RememberPWD}, {"AutoLogin", t.AutoLogin}, {"UserId", t.UserId},
        {"UserName", t.UserName},       {"NickName", t.NickName},   {"ActualName", t.ActualName},
        {"FaceFile", t.FaceFile},       {"UserRoot", t.UserRoot},
    };
    QString xml = "<" + tag + ">";
    for (const auto &[name, value] : elements)
        if (name != t.Omit)
            xml += "<" + name + ">" + value + "</" + name + ">";
    return xml + "</" + tag + ">";
}

QString LocalUsersXml(const QStringList &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LocalUsers>" + items.join("") +
           "</LocalUsers>";
}

} // namespace

class LocalUsersTest : public AppRootFixture
{
protected:
    TLoginParams FParams;
    TCurrentUser FCurrentUser;

    QList<TLocalUserPtr> Load(const QStringList &items)
    {
        WriteUtf16("Config/LocalUsers.xml", LocalUsersXml(items));
        TLocalUserManager manager(FParams, FCurrentUser);
        manager.LoadLocalUsers();
        return manager.LocalUsers();
    }
};

TEST_F(LocalUsersTest, NoFileGivesNoEntries)
{
    TLocalUserManager manager(FParams, FCurrentUser);
    manager.LoadLocalUsers();
    EXPECT_TRUE(manager.LocalUsers().isEmpty());
}

TEST_F(LocalUsersTest, LoadRules)
{
    const auto with = [](auto change) {
        TItemText t;
        change(t);
        return t;
    };
    const struct {
        const char *Case;
        TItemText Item;
        bool Kept;
        QString UserRoot;
        quint8 Status;
    } cases[] = {
        {"complete item", {}, true, Root() + "Users/1001/", 1},
        {"one element missing", with([](TItemText &t) { t.Omit = "FaceFile"; }), false, {}, 0},
        {"empty root, id given", with([](TItemText &t) {
             t.UserRoot = "";
             t.UserId = "1234";
         }),
         true, Root() + "Users/1234/", 1},
        {"empty root, id 0",
         with([](TItemText &t) {
             t.UserRoot = "";
             t.UserId = "0";
         }),
         false,
         {},
         0},
        {"lower-case macro, blanks",
         with([](TItemText &t) { t.UserRoot = "  %approot%Users/x/ "; }), true, Root() + "Users/x/",
         1},
        {"status by name, case ignored", with([](TItemText &t) { t.LoginStatus = " busy"; }), true,
         Root() + "Users/1001/", 3},
        {"unknown status", with([](TItemText &t) { t.LoginStatus = "Away"; }), true,
         Root() + "Users/1001/", 0},
    };
    for (const auto &c : cases) {
        const QList<TLocalUserPtr> users = Load({ItemXml(c.Item)});
        ASSERT_EQ(users.size(), c.Kept ? 1 : 0) << c.Case;
        if (!c.Kept)
            continue;
        EXPECT_EQ(users[0]->UserRoot, c.UserRoot) << c.Case;
        EXPECT_EQ(users[0]->LoginStatus, c.Status) << c.Case;
    }
}

TEST_F(LocalUsersTest, ValuesAreTrimmedAndAnyChildIsAnItem)
{
    TItemText t;
    t.LoginName = " bob ";
    t.RememberPWD = "TRUE";
    t.AutoLogin = " true ";
    t.UserId = " 77 ";
    t.NickName = QStringLiteral(u" 小明 ");
    TItemText bad;
    bad.UserId = "x";
    const QList<TLocalUserPtr> users = Load({ItemXml(t, "Whatever"), ItemXml(bad)});
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0]->LoginName, "bob");
    EXPECT_TRUE(users[0]->RememberPWD);
    EXPECT_TRUE(users[0]->AutoLogin);
    EXPECT_EQ(users[0]->UserId, 77);
    EXPECT_EQ(users[0]->NickName, QStringLiteral(u"小明"));
    EXPECT_EQ(users[1]->UserId, 0);
}

TEST_F(LocalUsersTest, PasswordIsStoredEncipheredOnlyWhenRemembered)
{
    const QString secret = QStringLiteral(u"s3cret-密码");
    FParams.LoginName = "alice";
    FParams.Password = secret;
    FParams.RememberPWD = true;
    FCurrentUser.UserRoot = Root() + "Users/1001/";
    {
        TLocalUserManager manager(FParams, FCurrentUser);
        manager.InitWhenLoginSuccess(TLoginUserData{1001, "alice", "Al", "Alice", "a.png"});
    }
    QString text = ReadUtf16("Config/LocalUsers.xml");
    EXPECT_FALSE(text.contains(secret));
    EXPECT_TRUE(text.contains("<Password>" + EncryptString(secret, Key) + "</Password>"));
    EXPECT_TRUE(text.contains("<UserRoot>%AppRoot%Users/1001/</UserRoot>"));

    TLocalUserManager loaded(FParams, FCurrentUser);
    loaded.LoadLocalUsers();
    ASSERT_EQ(loaded.LocalUsers().size(), 1);
    EXPECT_EQ(loaded.LocalUsers()[0]->Password, secret);

    // Not remembered: an empty element, the password still in memory.
    loaded.LocalUsers()[0]->RememberPWD = false;
    loaded.SaveLocalUsers();
    text = ReadUtf16("Config/LocalUsers.xml");
    EXPECT_TRUE(text.contains("<Password/>")) << text.toStdString();
    EXPECT_EQ(loaded.LocalUsers()[0]->Password, secret);
}

TEST_F(LocalUsersTest, KeyTextIsConfigurable)
{
    TItemText t;
    t.Password = EncryptString("pw", "0123456789ABCDEF");
    t.RememberPWD = "True";
    WriteUtf16("Config/LocalUsers.xml", LocalUsersXml({ItemXml(t)}));
    TLocalUserManager manager(FParams, FCurrentUser);
    EXPECT_EQ(manager.KeyText(), Key);
    manager.SetKeyText("0123456789ABCDEF");
    manager.LoadLocalUsers();
    ASSERT_EQ(manager.LocalUsers().size(), 1);
    EXPECT_EQ(manager.LocalUsers()[0]->Password, "pw");
}

TEST_F(LocalUsersTest, CorruptPasswordDropsOnlyThatPassword)
{
    TItemText first;
    first.UserId = "1";
    first.Password = EncryptString("one", Key);
    first.RememberPWD = "True";
    TItemText corrupt = first;
    corrupt.UserId = "2";
    corrupt.Password = "ZZ11";
    TItemText partial = first;
    partial.UserId = "3";
    partial.Password = EncryptString("three", Key).left(20); // not whole blocks
    TItemText last = first;
    last.UserId = "4";
    last.Password = EncryptString("four", Key);

    DebugOutput::Capture capture;
    const QList<TLocalUserPtr> users =
        Load({ItemXml(first), ItemXml(corrupt), ItemXml(partial), ItemXml(last)});
    ASSERT_EQ(users.size(), 4);
    EXPECT_EQ(users[0]->Password, "one");
    for (int i : {1, 2}) {
        EXPECT_TRUE(users[i]->Password.isEmpty());
        EXPECT_FALSE(users[i]->RememberPWD);
    }
    EXPECT_EQ(users[3]->Password, "four");
    EXPECT_TRUE(users[3]->RememberPWD);
    EXPECT_TRUE(capture.Contains("TLocalUserManager.LoadLocalUsers"));
    EXPECT_FALSE(capture.Contains("ZZ"));
    EXPECT_FALSE(capture.Contains(partial.Password.left(8)));
}

TEST_F(LocalUsersTest, LoginMovesTheUserToTheFrontOrAddsThemThere)
{
    TItemText a;
    a.UserId = "1";
    a.UserRoot = "/custom/root/";
    TItemText b;
    b.UserId = "2";
    b.UserRoot = "";
    WriteUtf16("Config/LocalUsers.xml", LocalUsersXml({ItemXml(b), ItemXml(a)}));
    TLocalUserManager manager(FParams, FCurrentUser);
    manager.LoadLocalUsers();

    // A remembered user: updated, first, and their stored root wins.
    FParams.LoginName = "a-login";
    FParams.LoginStatus = 3;
    FParams.AutoLogin = true;
    FCurrentUser.UserRoot = TCurrentUser::DefaultUserRoot(1);
    manager.InitWhenLoginSuccess(TLoginUserData{1, "a-name", "A-nick", "A-actual", "a2.png"});
    QList<TLocalUserPtr> users = manager.LocalUsers();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0]->UserId, 1);
    EXPECT_EQ(users[0]->LoginName, "a-login");
    EXPECT_EQ(users[0]->LoginStatus, 3);
    EXPECT_TRUE(users[0]->AutoLogin);
    EXPECT_EQ(users[0]->FaceFile, "a2.png");
    EXPECT_EQ(FCurrentUser.UserRoot, "/custom/root/");

    // A new user: inserted first with the current user's root.
    FCurrentUser.UserRoot = TCurrentUser::DefaultUserRoot(3);
    manager.InitWhenLoginSuccess(TLoginUserData{3, "c", "", "", ""});
    users = manager.LocalUsers();
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0]->UserId, 3);
    EXPECT_EQ(users[0]->UserRoot, Root() + "Users/3/");
    EXPECT_EQ(users[1]->UserId, 1);
    EXPECT_EQ(users[2]->UserId, 2);

    // The file keeps the order.
    TLocalUserManager reloaded(FParams, FCurrentUser);
    reloaded.LoadLocalUsers();
    ASSERT_EQ(reloaded.LocalUsers().size(), 3);
    EXPECT_EQ(reloaded.LocalUsers()[0]->UserId, 3);
    EXPECT_EQ(reloaded.LocalUsers()[1]->UserId, 1);
}

TEST_F(LocalUsersTest, LoginFromTheAnswerDocument)
{
    TBTDOC20 doc;
    doc.SetName("Users.Login[ACK]");
    doc.TopNode()->AddInt32("userdata_userid", 42);
    doc.TopNode()->AddWideString("userdata_username", "u42");
    doc.TopNode()->AddWideString("userdata_nickname", "n42");
    doc.TopNode()->AddWideString("userdata_actualname", "a42");
    doc.TopNode()->AddWideString("userdata_facefile", "f42.png");
    FCurrentUser.UserRoot = TCurrentUser::DefaultUserRoot(42);
    TLocalUserManager manager(FParams, FCurrentUser);
    manager.InitWhenLoginSuccess(doc);
    const TLocalUserPtr user = manager.FindLocalUser(42);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->UserName, "u42");
    EXPECT_EQ(user->NickName, "n42");
    EXPECT_EQ(user->ActualName, "a42");
    EXPECT_EQ(user->FaceFile, "f42.png");

    // Without the user id nothing is touched.
    TBTDOC20 empty;
    DebugOutput::Capture capture;
    manager.InitWhenLoginSuccess(empty);
    EXPECT_EQ(manager.LocalUsers().size(), 1);
    EXPECT_TRUE(capture.Contains("TLocalUserManager.InitWhenLoginSuccess"));
}

TEST_F(LocalUsersTest, FileIsReadableByItsOwnerOnlyAndPasswordsNeverLogged)
{
    WriteBytes("Config/LocalUsers.xml", "old");
    QFile::setPermissions(Root() + "Config/LocalUsers.xml", QFileDevice::Permissions(0x6644));
    FParams.Password = "never-logged";
    FParams.RememberPWD = true;
    FCurrentUser.UserRoot = TCurrentUser::DefaultUserRoot(5);
    DebugOutput::Capture capture;
    TLocalUserManager manager(FParams, FCurrentUser);
    manager.LoadLocalUsers(); // "old" is not XML: reported
    manager.InitWhenLoginSuccess(TLoginUserData{5, "e", "", "", ""});
    EXPECT_EQ(QFile::permissions(TLocalUserManager::FileName()) & 0x0FFF, 0x0600);
    manager.SaveLocalUsers();
    EXPECT_EQ(QFile::permissions(TLocalUserManager::FileName()) & 0x0FFF, 0x0600);
    for (const QString &line : capture.Lines())
        EXPECT_FALSE(line.contains("never-logged")) << line.toStdString();
}

TEST_F(LocalUsersTest, DeleteRemovesTheEntryAndRewritesTheFile)
{
    TItemText a;
    a.UserId = "1";
    TItemText b;
    b.UserId = "2";
    WriteUtf16("Config/LocalUsers.xml", LocalUsersXml({ItemXml(a), ItemXml(b)}));
    TLocalUserManager manager(FParams, FCurrentUser);
    manager.LoadLocalUsers();
    const QByteArray before = ReadBytes("Config/LocalUsers.xml");
    manager.DeleteLocalUser(9);
    EXPECT_EQ(ReadBytes("Config/LocalUsers.xml"), before);
    manager.DeleteLocalUser(1);
    EXPECT_FALSE(manager.FindLocalUser(1));
    TLocalUserManager reloaded(FParams, FCurrentUser);
    reloaded.LoadLocalUsers();
    ASSERT_EQ(reloaded.LocalUsers().size(), 1);
    EXPECT_EQ(reloaded.LocalUsers()[0]->UserId, 2);
}
