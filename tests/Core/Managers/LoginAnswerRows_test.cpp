// The compact-key row reader: key parsing, integer columns of any width,
// text and date-time kinds, missing and unfitting columns, and the profile
// columns shared by contact and department-user rows; the shared blocks the
// texts and records of a large roster are made in.
#include "BTDOC20.h"
#include "RecordBlocks.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_OtherUser.h"
#include "VTCore_RosterCommon.h"
#include "VTException.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(LoginAnswerRows, CompactKeysBecomeSlotsAndOtherNamesStayPlain)
{
    const std::pair<const char *, int> cases[] = {
        {"$1", 10},  {"$12.5", 125}, {"$20", 200}, {"$31.9", 319}, {"$0", -1},  {"$32", -1},
        {"$1.", -1}, {"$1.12", -1},  {"$", -1},    {"1", -1},      {"$1a", -1}, {"itemtype", -1},
    };
    for (const auto &[text, slot] : cases) {
        EXPECT_EQ(TRowKey::ParseSlot(text), slot) << text;
        EXPECT_EQ(TRowKey::ParseSlot(QString::fromLatin1(text)), slot) << text;
    }
    static_assert(TRowKey("$12.5").Shifted(6).Slot() == TRowKey("$6.5").Slot());
}

TEST(LoginAnswerRows, IntegersOfAnyWidthAndTheOtherKinds)
{
    TBTDOC20 doc;
    TBTNode20 &row = *doc.TopNode()->AddDirectory(QStringLiteral("row"));
    row.AddInt8(QStringLiteral("$1"), -2);
    row.AddUInt32(QStringLiteral("$2"), 0xFFFFFFFFu);
    row.AddInt64(QStringLiteral("$3"), 0x1234567890LL);
    row.AddInt32(QStringLiteral("$4"), 0x1FF);
    row.AddBool8(QStringLiteral("$5"), true);
    row.AddWideString(QStringLiteral("$6"), QStringLiteral(u"名字"));
    row.AddAnsiString(QStringLiteral("$6.1"), QStringLiteral("ansi"));
    row.AddDateTime(QStringLiteral("$7"), 45000.75);
    row.AddInt16(QStringLiteral("$8"), 1);
    row.AddInt16(QStringLiteral("$8"), 2); // the last of a name counts
    row.AddWideString(QStringLiteral("plain"), QStringLiteral("p"));

    TLoginAnswerRow reader(row);
    EXPECT_EQ(reader.Int64("$1"), -2);
    EXPECT_EQ(reader.Int32("$2"), qint32(0xFFFFFFFFu)); // low 32 bits
    EXPECT_EQ(reader.Int64("$2"), 0xFFFFFFFFLL);
    EXPECT_EQ(reader.Int64("$3"), 0x1234567890LL);
    EXPECT_EQ(reader.Int16("$3"), qint16(0x7890));
    EXPECT_EQ(reader.LowByte("$4"), 0xFF);
    EXPECT_EQ(reader.Int32("$5"), 1);
    EXPECT_EQ(reader.Text("$6"), QStringLiteral(u"名字"));
    EXPECT_EQ(reader.Text("$6.1"), QStringLiteral("ansi"));
    EXPECT_EQ(reader.DateTime("$7"), 45000.75);
    EXPECT_EQ(reader.Int16("$8"), 2);
    EXPECT_EQ(reader.Text("plain"), QStringLiteral("p"));

    // Missing columns and columns of an unfitting kind raise, naming the column.
    const auto raises = [](auto &&read, const char *column) {
        try {
            read();
        } catch (const Exception &e) {
            return e.Message().contains(QLatin1String(column));
        }
        return false;
    };
    EXPECT_TRUE(raises([&] { reader.Int32("$9"); }, "$9"));
    EXPECT_TRUE(raises([&] { reader.Text("nothing"); }, "nothing"));
    EXPECT_TRUE(raises([&] { reader.Int32("$6"); }, "$6"));
    EXPECT_TRUE(raises([&] { reader.Text("$1"); }, "$1"));
    EXPECT_TRUE(raises([&] { reader.DateTime("$1"); }, "$1"));

    // One reader serves the next row without keeping the last one's columns.
    TBTNode20 &next = *doc.TopNode()->AddDirectory(QStringLiteral("row"));
    next.AddInt32(QStringLiteral("$2"), 5);
    reader.Reset(next);
    EXPECT_EQ(reader.Int32("$2"), 5);
    EXPECT_FALSE(reader.Find("$1"));
}

TEST(LoginAnswerRows, OneReaderFollowsRowsOfALoadedListHoweverTheyNameTheirColumns)
{
    // Loaded, so that equal names share one text, as in an answer.
    using TColumns = std::vector<std::pair<QString, int>>;
    const std::vector<TColumns> rows = {
        {{"$1", 1}, {"$2", 2}},
        {{"$1", 3}, {"$2", 4}},
        {{"$2", 5}, {"$1", 6}},           // the same names in another order
        {{"$1", 7}, {"x", 8}, {"$2", 9}}, // a plain name between them
        {{"$1", 10}},                     // fewer columns
        {{"$1", 11}, {"$3", 12}, {"$2", 13}},
    };
    TBTDOC20 built;
    TBTNode20 &users = *built.TopNode()->AddDirectory(QStringLiteral("users"));
    for (const TColumns &columns : rows) {
        TBTNode20 &row = *users.AddDirectory(QStringLiteral("row"));
        for (const auto &[name, value] : columns)
            row.AddInt32(name, value);
    }
    TBTDOC20 doc;
    doc.LoadFromBytes(built.SaveToBytes());
    const TBTNode20 *list = doc.FindNodeByPath(QStringLiteral("users"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->ChildCount(), int(rows.size()));

    TLoginAnswerRow reader;
    for (int i = 0; i < int(rows.size()); ++i) {
        reader.Reset(*list->ChildNodes()[i]);
        for (const char *key : {"$1", "$2", "$3", "x"}) {
            int expected = -1;
            for (const auto &[name, value] : rows[size_t(i)])
                if (name == QLatin1String(key))
                    expected = value;
            EXPECT_EQ(reader.Find(key) ? reader.Int32(key) : -1, expected) << i << key;
        }
    }
    // A report names the list the row belongs to.
    try {
        reader.Int32("$9");
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("users row"))) << e.Message().toStdString();
    }
}

TEST(LoginAnswerRows, ProfileColumnsAreSharedWithAShift)
{
    TBTDOC20 doc;
    TBTNode20 &row = *doc.TopNode()->AddDirectory(QStringLiteral("row"));
    const int shift = 6;
    const auto key = [](int column, const char *sub = "") {
        return QStringLiteral("$%1%2").arg(column - shift).arg(QLatin1String(sub));
    };
    row.AddInt32(QStringLiteral("$1"), 77);
    row.AddWideString(key(8), QStringLiteral("u"));
    row.AddInt16(key(9), 3);
    row.AddWideString(key(10), QStringLiteral("nick"));
    row.AddWideString(key(10, ".1"), QStringLiteral("sig"));
    row.AddWideString(key(11), QStringLiteral("actual"));
    row.AddInt16(key(12), 2);
    row.AddWideString(key(12, ".1"), QStringLiteral("tel"));
    row.AddWideString(key(12, ".5"), QStringLiteral("mob"));
    row.AddWideString(key(12, ".9"), QStringLiteral("room"));
    row.AddInt32(key(13), -9);
    row.AddWideString(key(14), QStringLiteral("dept"));
    row.AddWideString(key(14, ".1"), QStringLiteral("title"));
    row.AddWideString(key(14, ".2"), QStringLiteral("num"));
    row.AddWideString(key(14, ".3"), QStringLiteral("car"));
    row.AddWideString(key(15), QStringLiteral("f.png"));
    row.AddWideString(key(16), QStringLiteral("p.jpg"));
    row.AddUInt8(key(17), 5);
    row.AddInt64(key(17, ".1"), 0x301);
    row.AddInt32(key(18), 12);
    row.AddDateTime(key(20), 45000.5);

    TOtherUser user;
    ReadUserColumns(TLoginAnswerRow(row), user, shift);
    EXPECT_EQ(user.UserId, 77);
    EXPECT_EQ(user.UserName, QStringLiteral("u"));
    EXPECT_EQ(user.UserType, 3);
    EXPECT_EQ(user.NickName, QStringLiteral("nick"));
    EXPECT_EQ(user.Signature, QStringLiteral("sig"));
    EXPECT_EQ(user.ActualName, QStringLiteral("actual"));
    EXPECT_EQ(user.Sex, 2);
    EXPECT_EQ(user.Telephone, QStringLiteral("tel"));
    EXPECT_EQ(user.Mobile, QStringLiteral("mob"));
    EXPECT_EQ(user.RoomNumber, QStringLiteral("room"));
    EXPECT_EQ(user.DepartId, -9);
    EXPECT_EQ(user.DepartName, QStringLiteral("dept"));
    EXPECT_EQ(user.JobTitle, QStringLiteral("title"));
    EXPECT_EQ(user.JobNumber, QStringLiteral("num"));
    EXPECT_EQ(user.CarNumber, QStringLiteral("car"));
    EXPECT_EQ(user.FaceFile, QStringLiteral("f.png"));
    EXPECT_EQ(user.PhotoFile, QStringLiteral("p.jpg"));
    EXPECT_EQ(user.LoginStatus, 5);
    EXPECT_EQ(user.MobileLoginStatus, 1);
    EXPECT_EQ(user.OrderValue, 12);
    EXPECT_EQ(user.ModifyTime, 45000.5);

    // Every one of these columns is required.
    row.ChildNodes().FindNodeByName(key(14, ".3"))->Detach();
    TOtherUser partial;
    EXPECT_THROW(ReadUserColumns(TLoginAnswerRow(row), partial, shift), Exception);
}

TEST(RecordBlocks, TextsReadFromBlocksOrThePoolEqualTheDocumentsOwn)
{
    TBTDOC20 doc;
    TBTNode20 &row = *doc.TopNode()->AddDirectory(QStringLiteral("row"));
    const QString longText(TTextBlocks::LongText + 1, u'长');
    const char16_t withNul[] = {u'a', u'b', 0, u'c', 0};
    const std::pair<const char *, QString> cases[] = {
        {"$1", QStringLiteral(u"名字")},
        {"$2", QString()},
        {"$3", longText},
        {"$4", QString()}, // written below: text after a NUL
        {"$5", QStringLiteral("ansi")},
    };
    for (const auto &[key, text] : cases)
        if (QLatin1String(key) == QLatin1String("$5"))
            row.AddAnsiString(QString::fromLatin1(key), text);
        else
            row.AddWideString(QString::fromLatin1(key), text);
    row.ChildNodes().FindNodeByName(QStringLiteral("$4"))->WriteBuffer(withNul, sizeof withNul);

    TTextPool pool;
    auto blocks = std::make_unique<TTextBlocks>();
    const TLoginAnswerRow reader(row);
    std::vector<QString> fromBlocks;
    for (const auto &[key, text] : cases) {
        const QString own = reader.Text(key);
        const QString pooled = reader.TextInPlace(key, &pool);
        const QString blocked = reader.TextInPlace(key, nullptr, blocks.get());
        for (const QString &read : {pooled, blocked})
            EXPECT_EQ(read, own) << key;
        // Empty texts read as the document reads them (pooled ones are null).
        EXPECT_EQ(blocked.isNull(), own.isNull()) << key;
        EXPECT_EQ(blocked.utf16()[blocked.size()], 0) << key;
        fromBlocks.push_back(blocked);
    }
    EXPECT_EQ(fromBlocks[3], QStringLiteral("ab"));

    // Texts outlive their blocks, and a change to one leaves its neighbour be.
    QString second = reader.TextInPlace("$4", nullptr, blocks.get());
    blocks.reset();
    fromBlocks[3] += QStringLiteral("xyz");
    EXPECT_EQ(fromBlocks[3], QStringLiteral("abxyz"));
    EXPECT_EQ(second, QStringLiteral("ab"));
    EXPECT_EQ(fromBlocks[0], QStringLiteral(u"名字"));
    // The last text left in a block may grow over its dead neighbours.
    fromBlocks.clear();
    QString alone = std::move(second);
    alone.append(QString(40, u'z'));
    EXPECT_EQ(alone, QStringLiteral("ab") + QString(40, u'z'));
}

TEST(RecordBlocks, RecordsInSlabsAreFreedWithTheLastOneInEachInAnyOrderOnAnyThread)
{
    static std::atomic<int> alive{0};
    struct TRecord {
        TRecord() { ++alive; }
        ~TRecord() { --alive; }
        QString Text = QStringLiteral("x");
        char Padding[500] = {};
    };
    // Enough records for several slabs; every other one let go at once.
    std::vector<std::shared_ptr<TRecord>> kept;
    {
        TRecordSlabs slabs;
        for (int i = 0; i < 1000; ++i) {
            auto record = MakeInSlabs<TRecord>(slabs);
            record->Padding[499] = char(i);
            if (i % 2 == 0)
                kept.push_back(std::move(record));
        }
        EXPECT_EQ(alive, 500);
    }
    EXPECT_EQ(alive, 500);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i]->Padding[499], char(i * 2)) << i;
    // The rest go on another thread, the last ones first.
    std::thread releaser([&kept] {
        while (!kept.empty())
            kept.pop_back();
    });
    releaser.join();
    EXPECT_EQ(alive, 0);
}

} // namespace
