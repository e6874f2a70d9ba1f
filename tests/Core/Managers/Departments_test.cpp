// The department tree: built level by level from the login answer (children
// before parents, orphans dropped with their sub-trees, 64-bit ids, users
// after sub-departments and by their order index), whole sections discarded
// on a bad row, the online counts, the lookups and the presence and profile
// updates.
#include "RosterTestSupport.h"

#include "DebugOutput.h"
#include "VTCore_Departments.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_RosterCommon.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <chrono>
#include <thread>

using namespace TestPeer;

namespace
{

TRosterDepartment Dept(qint64 id, qint64 parent, const QString &name = QString())
{
    return {id, name.isEmpty() ? QStringLiteral("D%1").arg(id) : name, parent, 0};
}

// Departments 1..depth, each under the one before.
constexpr int Depth = 50000;
QList<TRosterDepartment> DeepChain()
{
    QList<TRosterDepartment> chain;
    for (int i = 1; i <= Depth; ++i)
        chain.append(Dept(i, i - 1));
    return chain;
}

class DepartmentsTest : public AppRootFixture
{
protected:
    void Load(const QList<TRosterDepartment> &departments, const QList<TRosterUser> &users)
    {
        const auto doc = MakeAnswer([&](TBTNode20 &top) {
            AddDepartmentRows(top, departments);
            AddDepartmentUserRows(top, users);
        });
        Manager.InitWhenLoginSuccess(*doc);
    }

    // The tree as text: "id[children]" for departments, "u<id>" for users.
    static QString Shape(const TDepartNodeList &list)
    {
        QStringList parts;
        for (const TDepartNodePtr &node : list) {
            if (node->NodeType == TDepartNode::UserNode)
                parts.append(QStringLiteral("u%1").arg(node->UserId));
            else if (node->SubNodes.GetCount() == 0)
                parts.append(QString::number(node->DepartId));
            else
                parts.append(
                    QStringLiteral("%1[%2]").arg(node->DepartId).arg(Shape(node->SubNodes)));
        }
        return parts.join(u' ');
    }

    TFakeEngine Engine;
    TDepartmentManager Manager{Engine, Engine};
};

TEST_F(DepartmentsTest, TreeIsBuiltLevelByLevelAndOrphansAreDropped)
{
    const qint64 big = (qint64(1) << 32) + 7; // above 2^31: compared as 64 bits
    Load(
        {
            Dept(3, 1),                                         // child listed before its parent
            Dept(1, 0), Dept(2, 0), Dept(big, 2), Dept(9, big), // below the 64-bit id
            Dept(7, 77),                                        // parent never built: dropped
            Dept(8, 7),                                         // ... with its sub-department
            Dept(-5, 1), // reached by a sign-extended user column
        },
        {
            RosterUser(11, 1), RosterUser(12, 3), RosterUser(13, 1),
            RosterUser(14, 8),  // under an orphan: dropped
            RosterUser(15, -5), // "$7" = -5 meets department -5
            RosterUser(16, 7),  // its department is an orphan
        });
    EXPECT_EQ(Shape(Manager.DepartNodes()),
              QStringLiteral("1[3[u12] -5[u15] u11 u13] 2[%1[9]]").arg(big));
    ASSERT_TRUE(Manager.FindDepartNode(big));
    EXPECT_EQ(Manager.FindDepartNode(big)->ParentDepartId, 2);
    EXPECT_FALSE(Manager.FindDepartNode(7));
    EXPECT_FALSE(Manager.FindDepartUser(QStringLiteral("14")));

    // A user node keeps the row's department in the user record's field.
    const TDepartNodePtr user = Manager.FindDepartUser(QStringLiteral("15"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->TOtherUser::DepartId, -5);
    EXPECT_EQ(user->DepartId, 0);
    EXPECT_EQ(user->UserKind, TOtherUserKind::DepartNode);
}

TEST_F(DepartmentsTest, UsersKeepTheAnswersOrderAndCarryTheirOrderIndexForTheLists)
{
    const auto user = [](qint32 id, qint32 departId, qint32 order) {
        TRosterUser u = RosterUser(id, departId);
        u.OrderValue = order;
        return u;
    };
    Load({Dept(1, 0), Dept(2, 1)}, {user(21, 1, 0), user(22, 1, 5), user(23, 1, 0), user(24, 1, 9),
                                    user(25, 1, 5), user(26, 1, -3), user(27, 2, 5)});
    // The lists sort by the index; the tree keeps the answer's order, with
    // sub-departments first.
    EXPECT_EQ(Shape(Manager.DepartNodes()), QStringLiteral("1[2[u27] u21 u22 u23 u24 u25 u26]"));
    ASSERT_TRUE(Manager.FindDepartUser(QStringLiteral("24")));
    EXPECT_EQ(Manager.FindDepartUser(QStringLiteral("24"))->OrderIndex(), 9);
    EXPECT_EQ(Manager.FindDepartUser(QStringLiteral("26"))->OrderIndex(), -3);
}

TEST_F(DepartmentsTest, UserRowsKeepEveryColumnAndTheOwnRowTakesTheCurrentStatus)
{
    TRosterUser full = RosterUser(10001, 1, 1); // the logged-in user's own row
    full.UserName = QStringLiteral("li01");
    full.UserType = 2;
    full.Signature = QStringLiteral("sig");
    full.Sex = 9; // anything but 1, 2, 3 becomes 0
    full.Telephone = QStringLiteral("010-1");
    full.Mobile = QStringLiteral("13800000001");
    full.RoomNumber = QStringLiteral("R1");
    full.DepartName = QStringLiteral("Dept");
    full.JobTitle = QStringLiteral("Eng");
    full.JobNumber = QStringLiteral("E1");
    full.CarNumber = QStringLiteral("C1");
    full.MobileLoginStatus = 0x101; // low byte
    full.OrderValue = 77;
    full.ModifyTime = 45000.25;
    Load({Dept(1, 0)}, {full, RosterUser(2, 1, 1)});

    const TDepartNodePtr own = Manager.FindDepartUser(QStringLiteral("li01"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->LoginStatus, Engine.LoginStatus);
    EXPECT_EQ(own->UserType, 2);
    EXPECT_EQ(own->Signature, QStringLiteral("sig"));
    EXPECT_EQ(own->Sex, 0);
    EXPECT_EQ(own->Telephone, QStringLiteral("010-1"));
    EXPECT_EQ(own->Mobile, QStringLiteral("13800000001"));
    EXPECT_EQ(own->RoomNumber, QStringLiteral("R1"));
    EXPECT_EQ(own->TOtherUser::DepartId, 1);
    EXPECT_EQ(own->DepartName, QString()); // a user node's show name is its person's
    EXPECT_EQ(own->TOtherUser::DepartName, QStringLiteral("Dept"));
    EXPECT_EQ(own->JobTitle, QStringLiteral("Eng"));
    EXPECT_EQ(own->JobNumber, QStringLiteral("E1"));
    EXPECT_EQ(own->CarNumber, QStringLiteral("C1"));
    EXPECT_EQ(own->MobileLoginStatus, 1);
    EXPECT_EQ(own->OrderValue, 77);
    EXPECT_EQ(own->ModifyTime, 45000.25);
    EXPECT_EQ(Manager.FindDepartUser(QStringLiteral("2"))->LoginStatus, 1);
}

TEST_F(DepartmentsTest, MissingFilesAreQueuedOncePerUserAndCachedOnesAreNot)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    WriteBytes(QStringLiteral("Temp/Faces/cached.png"), png);
    WriteBytes(QStringLiteral("Temp/Photos/c2.jpg"), "x");
    TRosterUser a = RosterUser(21, 1);
    a.FaceFile = QStringLiteral("a.png");
    a.PhotoFile = QStringLiteral("a.jpg");
    TRosterUser b = RosterUser(22, 1);
    b.FaceFile = QStringLiteral("cached.png");
    b.PhotoFile = QStringLiteral("c2.jpg");
    TRosterUser c = RosterUser(23, 1);
    c.PhotoFile = QStringLiteral("c.jpg");
    TRosterUser unusable = RosterUser(24, 1); // names that never become paths
    unusable.FaceFile = QStringLiteral("../escape.png");
    unusable.PhotoFile = QStringLiteral("  ");
    Load({Dept(1, 0)}, {a, b, c, unusable});

    const auto items = Engine.Delayed.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].UserId, 21);
    EXPECT_EQ(items[0].FaceFile, QStringLiteral("a.png"));
    EXPECT_EQ(items[0].PhotoFile, QStringLiteral("a.jpg"));
    EXPECT_FALSE(items[0].GetUserInfo);
    EXPECT_EQ(items[1].UserId, 23);
    EXPECT_EQ(items[1].FaceFile, QString());
    // A cached face is built when first asked for; the others keep the default face.
    EXPECT_TRUE(FaceImageBuilt(*Manager.FindDepartUser(QStringLiteral("22"))));
    EXPECT_FALSE(FaceImageBuilt(*Manager.FindDepartUser(QStringLiteral("21"))));
}

QByteArray PngOf(QRgb colour)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

QRgb FacePixel(const TOtherUser &user)
{
    const QImage face = GetFaceImage(user);
    return face.isNull() ? 0 : face.pixel(1, 1);
}

// Enough users that their faces are looked up while later ones are read,
// listed out of their departments' order: the downloads still queue in the
// order the users join the tree, and only the cached faces are built.
TEST_F(DepartmentsTest, ManyUsersQueueTheirMissingFacesInJoinOrder)
{
    QList<TRosterUser> users;
    for (int id = 100; id < 130; ++id) {
        TRosterUser user = RosterUser(id, id % 2 ? 1 : 2);
        user.FaceFile = QStringLiteral("f%1.png").arg(id);
        if (id % 3 == 0)
            WriteBytes(QStringLiteral("Temp/Faces/") + user.FaceFile, PngOf(qRgb(0, 0, 255)));
        users.append(user);
    }
    Load({Dept(1, 0), Dept(2, 0)}, users);

    std::vector<qint32> expected;
    for (const int department : {1, 2})
        for (int id = 100; id < 130; ++id)
            if ((id % 2 ? 1 : 2) == department && id % 3 != 0)
                expected.push_back(id);
    std::vector<qint32> queued;
    for (const auto &item : Engine.Delayed.Items()) {
        EXPECT_EQ(item.FaceFile, QStringLiteral("f%1.png").arg(item.UserId));
        queued.push_back(item.UserId);
    }
    EXPECT_EQ(queued, expected);
    for (int id = 100; id < 130; ++id)
        EXPECT_EQ(FaceImageBuilt(*Manager.FindDepartUser(QString::number(id))), id % 3 == 0) << id;
}

TEST_F(DepartmentsTest, FacesAreMadeOnFirstUseAndResolveAsBefore)
{
    WriteBytes(QStringLiteral("Temp/Faces/a.png"), PngOf(qRgb(255, 0, 0)));
    WriteBytes(QStringLiteral("Temp/Faces/b.png"), PngOf(qRgb(0, 0, 255)));
    TRosterUser a = RosterUser(31, 1);
    a.FaceFile = QStringLiteral("a.png");
    TRosterUser b = RosterUser(32, 1);
    b.FaceFile = QStringLiteral("b.png");
    TRosterUser late = RosterUser(33, 1);
    late.FaceFile = QStringLiteral("late.png");
    Load({Dept(1, 0)}, {a, b, late});
    const TDepartNodePtr userA = Manager.FindDepartUser(QStringLiteral("31"));
    const TDepartNodePtr userB = Manager.FindDepartUser(QStringLiteral("32"));
    const TDepartNodePtr userLate = Manager.FindDepartUser(QStringLiteral("33"));
    ASSERT_TRUE(userA && userB && userLate);

    // The login made no face record of its own for anyone.
    EXPECT_EQ(userA->Face, userB->Face);
    EXPECT_FALSE(userLate->Face);

    // A cached face is read when first drawn, as the file is then.
    WriteBytes(QStringLiteral("Temp/Faces/a.png"), PngOf(qRgb(0, 255, 0)));
    EXPECT_EQ(FacePixel(*userA), qRgb(0, 255, 0));
    EXPECT_NE(userA->Face, userB->Face);

    // A changed face: the new file, not the one of the login.
    WriteBytes(QStringLiteral("Temp/Faces/b2.png"), PngOf(qRgb(255, 255, 0)));
    userB->FaceFile = QStringLiteral("b2.png");
    RebuildFaceImage(*userB);
    EXPECT_EQ(FacePixel(*userB), qRgb(255, 255, 0));

    // A missing face: queued, the default face until its download lands.
    ASSERT_EQ(Engine.Delayed.Count(), 1);
    EXPECT_EQ(Engine.Delayed.Items()[0].FaceFile, QStringLiteral("late.png"));
    EXPECT_FALSE(FaceImageBuilt(*userLate));
    WriteBytes(QStringLiteral("Temp/Faces/late.png"), PngOf(qRgb(0, 255, 255)));
    Manager.RebuildUserFaceImage(33);
    EXPECT_EQ(FacePixel(*userLate), qRgb(0, 255, 255));

    // A face file gone before its first use leaves the default face.
    WriteBytes(QStringLiteral("Temp/Faces/gone.png"), PngOf(qRgb(9, 9, 9)));
    TRosterUser gone = RosterUser(34, 1);
    gone.FaceFile = QStringLiteral("gone.png");
    Load({Dept(1, 0)}, {gone});
    ASSERT_TRUE(QFile::remove(Root() + QStringLiteral("Temp/Faces/gone.png")));
    EXPECT_FALSE(FaceImageBuilt(*Manager.FindDepartUser(QStringLiteral("34"))));
}

TEST_F(DepartmentsTest, OneListingOfTheCachesServesALogin)
{
    TOtherUser user;
    user.FaceFile = QStringLiteral("new.png");
    {
        const TLoginPictureCaches login;
        const auto first = LoginPictureCaches();
        WriteBytes(QStringLiteral("Temp/Faces/new.png"), "x");
        {
            const TLoginPictureCaches nested;
            EXPECT_EQ(LoginPictureCaches(), first);
        }
        EXPECT_EQ(LoginPictureCaches(), first);
        EXPECT_TRUE(first->FaceFileLoss(user));
    }
    // The next login lists again, and so does any fill outside a login.
    EXPECT_FALSE(LoginPictureCaches()->FaceFileLoss(user));
    EXPECT_NE(LoginPictureCaches(), LoginPictureCaches());
}

TEST_F(DepartmentsTest, AListingMadeAheadServesTheNextLoginOnly)
{
    TOtherUser user;
    user.FaceFile = QStringLiteral("ahead.png");
    const auto lossAtLogin = [&] {
        const TLoginPictureCaches login;
        return LoginPictureCaches()->FaceFileLoss(user);
    };
    {
        TPictureCachesAhead ahead;
        ahead.Make();
        WriteBytes(QStringLiteral("Temp/Faces/ahead.png"), "x");
        EXPECT_TRUE(lossAtLogin()); // listed before the file came
    }
    EXPECT_FALSE(lossAtLogin()); // taken once: listed afresh
    ASSERT_TRUE(QFile::remove(Root() + QStringLiteral("Temp/Faces/ahead.png")));
    {
        const TPictureCachesAhead withdrawn; // never made: counts as none
    }
    EXPECT_TRUE(lossAtLogin());

    // A login waits for a listing still being made on another thread.
    TPictureCachesAhead ahead;
    std::thread maker([&] {
        WriteBytes(QStringLiteral("Temp/Faces/ahead.png"), "x");
        ahead.Make();
    });
    EXPECT_FALSE(lossAtLogin());
    maker.join();
}

TEST_F(DepartmentsTest, TheCacheListingMatchesWholeNamesExactly)
{
    for (int i = 0; i < 40; ++i) // enough names for the table to probe past collisions
        WriteBytes(QStringLiteral("Temp/Faces/f%1.png").arg(i), "x");
    for (const char *name : {"a.png", ".hidden.png", "头像.png"})
        WriteBytes(QStringLiteral("Temp/Faces/") + QString::fromUtf8(name), "x");
    const struct {
        const char *Name;
        bool Loss;
    } cases[] = {
        {"a.png", false},    {".hidden.png", false}, {"头像.png", false},
        {"f39.png", false},  {"a.pn", true},         {"a.png.x", true},
        {"A.png", true},     {"头.png", true},       {"f40.png", true},
        {"", false},         // no face: never missing
        {"../a.png", false}, // not a plain name: never missing, never a path
    };
    const TPictureCaches caches;
    for (const auto &c : cases) {
        TOtherUser user;
        user.FaceFile = QString::fromUtf8(c.Name);
        EXPECT_EQ(caches.FaceFileLoss(user), c.Loss) << c.Name;
        EXPECT_EQ(caches.FaceFileLoss(user), user.FaceFileLoss()) << c.Name;
    }
}

TEST_F(DepartmentsTest, MissingOrBadSectionsLeaveWhatThePartSays)
{
    struct TCase {
        const char *Name;
        bool WithDepartments;
        bool WithUsers;
        bool BadDepartmentRow;
        bool BadUserRow;
        const char *Shape;
        int Users; // of department 1
    };
    const TCase cases[] = {
        {"no departments", false, true, false, false, "", 0},
        {"no users", true, false, false, false, "1 2", 0},
        {"bad department row", true, true, true, false, "", 0},
        {"bad user row", true, true, false, true, "1 2", 0},
        {"both fine", true, true, false, false, "1[u31 u32] 2", 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        DebugOutput::Capture capture;
        const auto doc = MakeAnswer([&](TBTNode20 &top) {
            if (c.WithDepartments) {
                AddDepartmentRows(top, {Dept(1, 0), Dept(2, 0)});
                if (c.BadDepartmentRow)
                    top.ChildNodes()
                        .FindNodeByName(QStringLiteral("departments"))
                        ->AddDirectory(QStringLiteral("department"))
                        ->AddInt64(QStringLiteral("$1"), 3); // no "$2".."$4"
            }
            if (c.WithUsers) {
                AddDepartmentUserRows(top, {RosterUser(31, 1, 1), RosterUser(32, 1)});
                if (c.BadUserRow)
                    top.ChildNodes()
                        .FindNodeByName(QStringLiteral("departmentusers"))
                        ->AddDirectory(QStringLiteral("user"))
                        ->AddInt32(QStringLiteral("$1"), 33);
            }
        });
        Manager.InitWhenLoginSuccess(*doc);
        EXPECT_EQ(Shape(Manager.DepartNodes()), QLatin1String(c.Shape));
        const TDepartNodePtr one = Manager.FindDepartNode(1);
        EXPECT_EQ(one ? one->UserCount : 0, c.Users);
        const bool bad = c.BadDepartmentRow || c.BadUserRow;
        EXPECT_EQ(capture.Contains(QStringLiteral("TDepartmentManager.InitWhenLoginSuccess")), bad);
    }
}

// The counts a login leaves are those a full recount gives: users at every
// level, sub-trees without users, each way of being online or not, the own
// user (whose status the session gives), a second department of one id (the
// first takes the users) and users of a department never built; then a
// second login of another tree.
TEST_F(DepartmentsTest, LoginCountsAreThoseOfAFullRecount)
{
    const auto counts = [this] {
        QStringList all;
        for (qint64 id : {1, 2, 3, 4, 5, 6, 7, 8})
            if (const TDepartNodePtr d = Manager.FindDepartNode(id))
                all.append(
                    QStringLiteral("%1:%2/%3").arg(id).arg(d->OnlineCount).arg(d->UserCount));
        return all.join(u' ').toStdString();
    };
    TestPeer::TRosterUser mobile = RosterUser(25, 3);
    mobile.MobileLoginStatus = 1;
    Load({Dept(1, 0), Dept(2, 1), Dept(3, 2), Dept(4, 1), Dept(5, 0), Dept(6, 5), Dept(2, 5)},
         {RosterUser(21, 1, 1), RosterUser(22, 2, 5), RosterUser(23, 2, 2), RosterUser(24, 3),
          mobile, RosterUser(Engine.UserId, 3), RosterUser(26, 6, 0), RosterUser(27, 9, 1),
          RosterUser(28, 1)});
    const std::string afterLogin = counts();
    EXPECT_EQ(afterLogin, "1:4/7 2:3/5 3:2/3 4:0/0 5:0/1 6:0/1");
    Manager.UpdateOnlineCount();
    EXPECT_EQ(counts(), afterLogin);

    Load({Dept(7, 0), Dept(8, 7)}, {RosterUser(31, 8, 1), RosterUser(32, 7)});
    EXPECT_EQ(counts(), "7:1/2 8:1/1");
    Manager.UpdateOnlineCount();
    EXPECT_EQ(counts(), "7:1/2 8:1/1");
}

TEST_F(DepartmentsTest, OnlineCountsFollowTheOnlineRuleOverWholeSubTrees)
{
    Load({Dept(1, 0), Dept(2, 1), Dept(3, 1), Dept(4, 0)},
         {RosterUser(41, 1, 1), RosterUser(42, 2, 5), RosterUser(43, 2, 0), RosterUser(44, 2, 2)});
    // Mobile status 1 and third status 1 count as online; status 5 (Hide) not.
    Manager.UpdateUserLoginStatus(43, 1, 1);
    Manager.UpdateOnlineCount();
    const TDepartNodePtr one = Manager.FindDepartNode(1);
    const TDepartNodePtr two = Manager.FindDepartNode(2);
    EXPECT_EQ(two->UserCount, 3);
    EXPECT_EQ(two->OnlineCount, 2); // 43 by mobile, 44 leave
    EXPECT_EQ(one->UserCount, 4);
    EXPECT_EQ(one->OnlineCount, 3);
    EXPECT_EQ(Manager.FindDepartNode(3)->UserCount, 0); // empty: keeps 0
    EXPECT_EQ(Manager.FindDepartNode(4)->OnlineCount, 0);

    Manager.UpdateUserLoginStatus(42, 1, 2); // third status
    Manager.UpdateOnlineCount();
    EXPECT_EQ(two->OnlineCount, 3);

    Manager.UpdateDataWhenLogout();
    EXPECT_EQ(one->OnlineCount, 0);
    EXPECT_EQ(one->UserCount, 4);
    for (const char *id : {"41", "42", "43", "44"}) {
        const TDepartNodePtr u = Manager.FindDepartUser(QLatin1String(id));
        EXPECT_EQ(u->LoginStatus + u->MobileLoginStatus + u->ExtLoginStatus, 0) << id;
    }
}

TEST_F(DepartmentsTest, LookupsWalkThePreOrderAndGetShowNameFormats)
{
    TRosterUser named = RosterUser(51, 2);
    named.UserName = QStringLiteral("52"); // a user name that is another user's id
    TRosterUser noMobile = RosterUser(53, 1);
    TRosterUser noUserName = RosterUser(54, 1);
    noUserName.UserName.clear();
    noUserName.Mobile = QStringLiteral("139");
    Load({Dept(1, 0), Dept(2, 1)}, {noMobile, noUserName, named, RosterUser(52, 1)});

    // Pre-order: department 2 (with user 51 named "52") comes before the
    // users of department 1.
    EXPECT_EQ(Manager.FindDepartUser(QStringLiteral("52"))->UserId, 51);
    EXPECT_FALSE(Manager.FindDepartUser(QStringLiteral("052")));
    EXPECT_EQ(Manager.FindDepartUserByMobile(QString())->UserId, 51);
    EXPECT_EQ(Manager.FindDepartUserByMobile(QStringLiteral("139"))->UserId, 54);

    std::vector<TDepartNodePtr> list;
    Manager.GetDepartUserList(list, 0);
    EXPECT_EQ(list.size(), 4u);
    list.clear();
    Manager.GetDepartUserList(list, 2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->UserId, 51);
    list.clear();
    Manager.GetDepartUserList(list, 999);
    EXPECT_TRUE(list.empty());

    EXPECT_EQ(Manager.FindDepartUser(QStringLiteral("53"))->GetShowName(true),
              QStringLiteral("Name53(user53)"));
    EXPECT_EQ(Manager.FindDepartUser(QStringLiteral("54"))->GetShowName(true),
              QStringLiteral("Name54()"));
    EXPECT_EQ(Manager.FindDepartNode(2)->GetShowName(false), QStringLiteral("D2"));
}

TEST_F(DepartmentsTest, UpdatesReachEveryCopyOfTheUser)
{
    Load({Dept(1, 0), Dept(2, 0)}, {RosterUser(61, 1), RosterUser(61, 2)});
    std::vector<TDepartNodePtr> copies;
    Manager.GetDepartUserList(copies, 0);
    ASSERT_EQ(copies.size(), 2u);

    TBTDOC20 info;
    info.TopNode()->AddWideString(QStringLiteral("nickname"), QStringLiteral("new"));
    info.TopNode()->AddInt16(QStringLiteral("sex"), 2);
    info.TopNode()->AddInt32(QStringLiteral("departid"), 2);
    info.TopNode()->AddWideString(QStringLiteral("facefile"), QStringLiteral("n.png"));
    info.TopNode()->AddInt32(QStringLiteral("loginstatus"), 0x203);
    Manager.UpdateUserInfo(61, info);
    Manager.UpdateUserSignature(61, QStringLiteral("s"));
    for (const TDepartNodePtr &u : copies) {
        EXPECT_EQ(u->NickName, QStringLiteral("new"));
        EXPECT_EQ(u->ActualName, QStringLiteral("Name61")); // absent: unchanged
        EXPECT_EQ(u->Sex, 2);
        EXPECT_EQ(u->TOtherUser::DepartId, 2); // the field only: not moved
        EXPECT_EQ(u->LoginStatus, 3);
        EXPECT_EQ(u->Signature, QStringLiteral("s"));
    }
    EXPECT_EQ(Manager.FindDepartNode(1)->SubNodes.GetCount(), 1);
    ASSERT_EQ(Engine.Delayed.Count(), 1);
    EXPECT_EQ(Engine.Delayed.Items()[0].FaceFile, QStringLiteral("n.png"));
}

TEST_F(DepartmentsTest, DeepTreesAreBuiltAndFreedWithoutRecursion)
{
    Load(DeepChain(), {RosterUser(71, Depth)});
    EXPECT_EQ(Manager.FindDepartNode(1)->UserCount, 1);
    ASSERT_TRUE(Manager.FindDepartUser(QStringLiteral("71")));
    Manager.ClearLoginedData();
    EXPECT_EQ(Manager.DepartNodes().GetCount(), 0);
}

// During a login, another record of a user in the tree takes the tree's
// copies of its texts, whatever order the answer lists the users in.
TEST_F(DepartmentsTest, RecordsOfTreeUsersShareTheirTextsWhateverTheOrder)
{
    const std::vector<std::vector<qint32>> orders = {{81, 82, 83}, {83, 82, 81}, {82, 83, 81}};
    for (const std::vector<qint32> &ids : orders) {
        const TLoginProfiles login;
        QList<TestPeer::TRosterUser> users;
        for (const qint32 id : ids)
            users.append(RosterUser(id, 1));
        Load({Dept(1, 0)}, users);
        for (const qint32 id : ids) {
            TOtherUser other;
            other.UserId = id;
            other.NickName = QStringLiteral("nick%1").arg(id);
            TLoginProfiles::Share(other);
            const TDepartNodePtr inTree = Manager.FindDepartUser(QString::number(id));
            ASSERT_TRUE(inTree);
            EXPECT_EQ(other.NickName.constData(), inTree->NickName.constData())
                << ids[0] << ' ' << ids[1] << ' ' << ids[2] << ": " << id;
        }
    }
}

// A login's fills never wait for the tree they replace: it is freed once the
// login's holds end (a deep one without recursion), while a window keeps the
// nodes it holds; without a hold, at once.
TEST_F(DepartmentsTest, TheReplacedTreeIsFreedAfterTheLoginsFills)
{
    Load(DeepChain(), {RosterUser(71, Depth)});
    const TDepartNodePtr held = Manager.FindDepartNode(Depth);
    std::weak_ptr<TDepartNode> replaced = Manager.FindDepartUser(QStringLiteral("71"));
    {
        const TLoginProfiles login;
        Load({Dept(1, 0)}, {RosterUser(72, 1)});
        EXPECT_FALSE(replaced.expired());
        EXPECT_EQ(Shape(Manager.DepartNodes()), "1[u72]");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!replaced.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(replaced.expired());
    EXPECT_EQ(held->DepartId, Depth);
    EXPECT_EQ(held->SubNodes.GetCount(), 0); // as a plain clear leaves it

    replaced = Manager.FindDepartUser(QStringLiteral("72"));
    Load({Dept(1, 0)}, {RosterUser(73, 1)});
    EXPECT_TRUE(replaced.expired());
}

} // namespace
