// The search manager: the request documents exactly as given, nothing sent
// while logged out, and the result lists that only a new page replaces.
#include "../Engine/LoginFixture.h"
#include "PeerSearch.h"
#include "RosterTestSupport.h"
#include "VTCore_Groups.h"
#include "VTCore_Search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// A node of a request as "name:type=value", in document order.
QStringList Nodes(const TBTDOC20 &doc)
{
    QStringList nodes;
    for (int i = 0; i < doc.TopNode()->ChildCount(); ++i) {
        const TBTNode20 *node = doc.TopNode()->ChildNodes()[i];
        const bool text = node->NodeType() == nt20_WideString;
        nodes.append(QStringLiteral("%1:%2=%3")
                         .arg(node->NodeName(), text ? "W" : QString::number(int(node->NodeType())),
                              text ? doc.ReadString(node->NodeName())
                                   : QString::number(doc.ReadInt64(node->NodeName()))));
    }
    return nodes;
}

QString Int16(const char *name, qint64 v)
{
    return QStringLiteral("%1:%2=%3").arg(name).arg(int(nt20_Int16)).arg(v);
}
QString Int32(const char *name, qint64 v)
{
    return QStringLiteral("%1:%2=%3").arg(name).arg(int(nt20_Int32)).arg(v);
}
QString Wide(const char *name, const QString &v)
{
    return QStringLiteral("%1:W=%2").arg(name, v);
}

} // namespace

TEST(Search, RequestDocuments)
{
    TFakeEngine engine;
    TSearchManager search(engine);
    struct TCase {
        std::function<bool()> Call; // true: queued
        QString Name;
        QStringList Nodes;
    };
    const TCase cases[] = {
        {[&] {
             return search.SearchUsers(-1, "", "", "", "", "", -1, -1, -1, -1, -1, -1, -1, 15, 0);
         },
         "Search.SearchUsers",
         {Int32("param_userid", -1), Wide("param_username", ""), Wide("param_nickname", ""),
          Wide("param_actualname", ""), Wide("param_departname", ""), Wide("param_jobnumber", ""),
          Int16("param_country", -1), Int16("param_province", -1), Int16("param_city", -1),
          Int16("param_area", -1), Int16("param_sex", -1), Int16("param_age", -1),
          Int16("param_online", -1), Int32("pagesize", 15), Int32("pageindex", 0)}},
        {[&] { return search.SearchGroups(2, -1, "Team", 15, 3); },
         "Search.SearchGroups",
         {Int32("searchtype", 2), Int32("param_groupid", -1), Wide("param_groupname", "Team"),
          Int32("pagesize", 15), Int32("pageindex", 3)}},
        {[&] { return search.GetUserJoinSetting(7); },
         "Search.GetUserJoinSetting",
         {Int32("userid", 7)}},
        {[&] { return search.ValidateUserJoinQuestion(7, 3, "Q?", "A"); },
         "Search.ValidateUserJoinQuestion",
         {Int32("userid", 7), Int16("joinsetting", 3), Wide("joinquestion", "Q?"),
          Wide("joinanswer", "A")}},
        {[&] { return search.SendJoinRequest(7, "hi"); },
         "Search.SendJoinRequest",
         {Int32("userid", 7), Wide("content", "hi")}},
        {[&] { return search.SendJoinResponse(7, "ok", 1); },
         "Search.SendJoinResponse",
         {Int32("userid", 7), Wide("content", "ok"), Int16("agree", 1)}},
        {[&] { return search.SendJoinGroupRequest(40, "let me in"); },
         "Search.SendJoinGroupRequest",
         {Int32("groupid", 40), Wide("content", "let me in")}},
        {[&] { return search.SendJoinGroupResponse(40, 7, "no", 2); },
         "Search.SendJoinGroupResponse",
         {Int32("groupid", 40), Int32("userid", 7), Wide("content", "no"), Int16("agree", 2)}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        engine.Sent.clear();
        EXPECT_TRUE(c.Call());
        ASSERT_EQ(engine.Sent.size(), 1u);
        EXPECT_EQ(engine.Last().Name(), c.Name);
        EXPECT_EQ(Nodes(engine.Last()), c.Nodes);
        // Logged out: nothing at all.
        engine.IsLogined = false;
        engine.Sent.clear();
        EXPECT_FALSE(c.Call());
        EXPECT_TRUE(engine.Sent.empty());
        engine.IsLogined = true;
    }
}

TEST(Search, ResultListsOutliveTheSession)
{
    TFakeEngine engine;
    TSearchManager search(engine);
    auto user = std::make_shared<TContact>();
    user->UserId = 11;
    auto group = std::make_shared<TGroup>();
    group->GroupId = 40;
    EXPECT_TRUE(search.ReplaceUserResults({user}).empty());
    EXPECT_TRUE(search.ReplaceGroupResults({group}).empty());
    search.UpdateDataWhenLogout();
    search.InitWhenLoginSuccess(TBTDOC20());
    EXPECT_EQ(search.FindUserResult(11), user);
    EXPECT_EQ(search.FindGroupResult(40), group);
    EXPECT_FALSE(search.FindUserResult(40));
    const auto previous = search.ReplaceUserResults({});
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(previous[0], user);
    search.ClearGroupsResultList();
    EXPECT_EQ(search.GroupResults().Count(), 0);
    EXPECT_EQ(search.UserResults().Count(), 0);
}

// The face download thread looks results up while the main thread replaces
// the page: a found record stays whole however the lists change (run under
// the sanitizers, a use after free or a race shows here).
TEST(Search, LookupsOnAnotherThreadDuringReplacement)
{
    TFakeEngine engine;
    TSearchManager search(engine);
    std::atomic<bool> done{false};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!done)
            if (const TContactPtr user = search.FindUserResult(11)) {
                broken += user->UserName == QStringLiteral("user11") ? 0 : 1;
            }
    });
    for (int page = 0; page < 2000; ++page) {
        std::vector<TContactPtr> results;
        for (qint32 id = 10; id < 13; ++id) {
            auto user = std::make_shared<TContact>();
            user->UserId = id;
            user->UserName = QStringLiteral("user%1").arg(id);
            results.push_back(std::move(user));
        }
        search.ReplaceUserResults(std::move(results));
        if (page % 2)
            search.ClearUsersResultList();
    }
    done = true;
    reader.join();
    EXPECT_EQ(broken.load(), 0);
}

namespace
{

TestPeer::TSearchModel Model()
{
    TestPeer::TSearchModel model;
    for (qint32 id = 20; id < 40; ++id)
        model.Users.append(RosterUser(id, 1, id % 2));
    TestPeer::TRosterGroup group;
    group.Id = 70;
    group.Name = QStringLiteral("Team");
    group.OwnerId = 21;
    model.Groups.append(group);
    return model;
}

class SearchPeerTest : public LoginFixture::TLoginFixture
{
protected:
    TSearchManager &Search() { return *Client->SearchManager(); }
    void SearchOnline(qint32 pageIndex)
    {
        Search().SearchUsers(-1, "user", "", "", "", "", -1, -1, -1, -1, -1, -1, 1, 3, pageIndex);
    }
    LoginFixture::TTopicLog Topics{{"SearchUsers_Result", "SearchGroups_Result"},
                                   {"SearchUsers_Result", "SearchGroups_Result"}};
};

} // namespace

TEST_F(SearchPeerTest, SearchesThroughThePeerKeepResultsAcrossSessions)
{
    TestPeer::InstallSearchScript(Server, Model());
    // Logged out: the request never leaves.
    SearchOnline(0);
    ASSERT_TRUE(LogIn());
    EXPECT_FALSE(TestPeer::ReceivedNames(Server).contains("Search.SearchUsers"));

    SearchOnline(2);
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return Topics.Entries().size() == 1; }));
    EXPECT_EQ(Received("Search.SearchUsers")->ReadInt64("param_online"), 1);
    // Online users (odd ids), second page of three.
    ASSERT_EQ(Search().UserResults().Count(), 3);
    EXPECT_EQ(Search().UserResults().Items(0)->UserId, 27);
    EXPECT_EQ(Search().UserResults().Items(0)->LoginStatus, 1);

    Search().SearchGroups(1, 70, "", 15, 0);
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return Topics.Entries().size() == 2; }));
    ASSERT_TRUE(Search().FindGroupResult(70));
    EXPECT_EQ(Search().FindGroupResult(70)->OwnerId, 21);

    // A refused search is announced with its code and keeps the last page.
    TestPeer::TSearchModel refused = Model();
    refused.ErrorCode = 7;
    TestPeer::InstallSearchScript(Server, refused);
    SearchOnline(0);
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return Topics.Entries().size() == 3; }));
    EXPECT_EQ(Topics.Entries(), QStringList({"SearchUsers_Result 0", "SearchGroups_Result 0",
                                             "SearchUsers_Result 7"}));
    Client->Logout();
    EXPECT_TRUE(Search().FindUserResult(27));
    EXPECT_TRUE(Search().FindGroupResult(70));
}
