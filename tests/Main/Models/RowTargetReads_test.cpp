// What the row actions read of a menu's target: copies of a contact group
// and of a department's users as the login answer built them, the own user
// left out of a multi-send, and nothing for a record that is gone.
#include "../../Core/Managers/RosterTestSupport.h"

#include "RowTargetReads.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"

using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;

TRosterContactGroup Group(qint32 id, QList<qint32> contacts)
{
    TRosterContactGroup group;
    group.ContactGroupId = id;
    group.ContactGroupName = QStringLiteral("G%1").arg(id);
    for (const qint32 contact : contacts)
        group.Contacts.append({RosterUser(contact, 1)});
    return group;
}

class RowTargetReadsTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        TRosterContactGroup settings = Group(100, {21, Own});
        settings.OnlineWhenHide = 1;
        settings.NoMessage = 1;
        // Departments 1 > 2 and 3; users 21 in 2, 22 in 3, 23 in 1.
        const auto doc = MakeAnswer([&](TBTNode20 &top) {
            AddContactGroupRows(top,
                                {Group(0, {21, 22}), settings, Group(101, {}), Group(102, {Own})});
            AddDepartmentRows(top, {{1, QStringLiteral("D1"), 0, 0},
                                    {2, QStringLiteral("D2"), 1, 0},
                                    {3, QStringLiteral("D3"), 0, 0}});
            AddDepartmentUserRows(top, {RosterUser(21, 2), RosterUser(22, 3), RosterUser(23, 1)});
        });
        Contacts.InitWhenLoginSuccess(*doc);
        Departs.InitWhenLoginSuccess(*doc);
    }

    TFakeEngine Engine;
    TContactManager Contacts{Engine, Engine};
    TDepartmentManager Departs{Engine, Engine};
};

TEST_F(RowTargetReadsTest, AContactGroupIsCopiedWithItsReceivers)
{
    const auto group = ReadContactGroup(Contacts, 100);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Id, 100);
    EXPECT_EQ(group->Name, QStringLiteral("G100"));
    EXPECT_EQ(QList<qint16>({group->HideWhenOnline, group->OnlineWhenHide, group->RemindMeWhenLogin,
                             group->NoMessage}),
              QList<qint16>({0, 1, 0, 1}));
    EXPECT_FALSE(ReadContactGroup(Contacts, 77));
    // An id past 32 bits names no group, not the group of its low bits.
    EXPECT_FALSE(ReadContactGroup(Contacts, (qint64(1) << 32) + 100));

    const struct {
        qint64 Group;
        std::optional<QStringList> UserIds;
    } cases[] = {
        {0, QStringList{"21", "22"}},
        {100, QStringList{"21"}},
        {102, QStringList{}}, // the own user only: a multi-send to nobody
        {101, std::nullopt},  // no contacts at all
    };
    for (const auto &c : cases) {
        const auto read = ReadContactGroupReceivers(Contacts, c.Group, Own);
        ASSERT_TRUE(read) << c.Group;
        EXPECT_EQ(read->Name, QStringLiteral("G%1").arg(c.Group));
        EXPECT_EQ(read->UserIds, c.UserIds) << c.Group;
    }
    EXPECT_FALSE(ReadContactGroupReceivers(Contacts, 77, Own));
}

TEST_F(RowTargetReadsTest, DepartmentsAndTheirUsers)
{
    EXPECT_EQ(ReadDepartUserId(Departs, 22), std::optional<qint32>(22));
    EXPECT_FALSE(ReadDepartUserId(Departs, 24));
    EXPECT_TRUE(HasDepartment(Departs, 3));
    // The organisation is no department of the tree.
    EXPECT_FALSE(HasDepartment(Departs, 0));
    EXPECT_FALSE(HasDepartment(Departs, 4));

    const struct {
        qint64 Depart;
        std::optional<QStringList> UserIds;
    } cases[] = {
        {0, QStringList{"21", "22", "23"}},
        {1, QStringList{"21", "23"}},
        {3, QStringList{"22"}},
        {4, std::nullopt},
    };
    for (const auto &c : cases) {
        auto ids = ReadDepartmentUserIds(Departs, c.Depart);
        if (ids)
            ids->sort();
        EXPECT_EQ(ids, c.UserIds) << c.Depart;
    }
}

} // namespace
