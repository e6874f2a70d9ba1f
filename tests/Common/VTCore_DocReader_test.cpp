// The document reader: required fields missing or of an unfitting type raise
// one report naming command and field; optional fields give their stand-in
// only when the node is missing; nested paths and list rows.
#include "BTDOC20.h"
#include "VTCore_DocReader.h"
#include "VTException.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

struct TReaderCase {
    const char *Name;
    std::function<void(const TDocReader &)> Read;
    const char *RaisedField; // null when the read succeeds
};

TEST(DocReader, RequiredOptionalAndNestedFields)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("cmd_push"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt16(QStringLiteral("level"), 0x1FF);
    top.AddUInt32(QStringLiteral("big"), 0xFFFFFFFFu);
    top.AddBool8(QStringLiteral("flag"), true);
    top.AddWideString(QStringLiteral("text"), QStringLiteral(u"文字"));
    top.AddAnsiString(QStringLiteral("ansi"), QStringLiteral("a"));
    top.AddDateTime(QStringLiteral("when"), 45000.5);
    top.AddBinary(QStringLiteral("data"), QByteArray("\x01\x02", 2));
    TBTNode20 &inner = *top.AddDirectory(QStringLiteral("inner"));
    inner.AddInt32(QStringLiteral("id"), 7);
    inner.AddWideString(QStringLiteral("id2"), QStringLiteral("x"));

    const TDocReader reader(doc);
    const TReaderCase cases[] = {
        {"integer of another width keeps the low bits",
         [](const TDocReader &r) {
             EXPECT_EQ(r.LowByte(QStringLiteral("level")), 0xFF);
             EXPECT_EQ(r.Int32(QStringLiteral("big")), qint32(0xFFFFFFFFu));
             EXPECT_EQ(r.Int64(QStringLiteral("big")), 0xFFFFFFFFLL);
             EXPECT_TRUE(r.Bool(QStringLiteral("flag")));
         },
         nullptr},
        {"texts, date-times and bytes",
         [](const TDocReader &r) {
             EXPECT_EQ(r.Text(QStringLiteral("text")), QStringLiteral(u"文字"));
             EXPECT_EQ(r.Text(QStringLiteral("ansi")), QStringLiteral("a"));
             EXPECT_EQ(r.DateTime(QStringLiteral("when")), 45000.5);
             EXPECT_EQ(r.Bytes(QStringLiteral("data")), QByteArray("\x01\x02", 2));
         },
         nullptr},
        {"nested path",
         [](const TDocReader &r) { EXPECT_EQ(r.Int32(QStringLiteral("inner\\id")), 7); }, nullptr},
        {"directory reader",
         [](const TDocReader &r) {
             EXPECT_EQ(r.Directory(QStringLiteral("inner")).Text(QStringLiteral("id2")),
                       QStringLiteral("x"));
         },
         nullptr},
        {"optional missing gives its stand-in",
         [](const TDocReader &r) {
             EXPECT_EQ(r.Int32(QStringLiteral("absent"), -1), -1);
             EXPECT_EQ(r.Text(QStringLiteral("inner\\absent"), QStringLiteral("d")),
                       QStringLiteral("d"));
             EXPECT_EQ(r.Int32(QStringLiteral("inner\\id"), -1), 7);
         },
         nullptr},
        {"required missing", [](const TDocReader &r) { r.Int32(QStringLiteral("absent")); },
         "absent"},
        {"required nested missing",
         [](const TDocReader &r) { r.Text(QStringLiteral("inner\\absent")); }, "inner\\absent"},
        {"text where an integer is required",
         [](const TDocReader &r) { r.Int32(QStringLiteral("text")); }, "text"},
        {"integer where a text is required",
         [](const TDocReader &r) { r.Text(QStringLiteral("level")); }, "level"},
        {"text where a date-time is required",
         [](const TDocReader &r) { r.DateTime(QStringLiteral("text")); }, "text"},
        {"optional present with an unfitting type",
         [](const TDocReader &r) { r.Int64(QStringLiteral("text"), 0); }, "text"},
        {"a value where a directory is required",
         [](const TDocReader &r) { r.Directory(QStringLiteral("level")); }, "level"},
        {"missing list", [](const TDocReader &r) { r.Rows(QStringLiteral("rows")); }, "rows"},
    };
    for (const TReaderCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.RaisedField) {
            c.Read(reader);
            continue;
        }
        try {
            c.Read(reader);
            ADD_FAILURE() << "no report";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("cmd_push"))) << e.what();
            EXPECT_TRUE(
                e.Message().contains(QLatin1String("\"%1\"").arg(QLatin1String(c.RaisedField))))
                << e.what();
        }
    }
}

TEST(DocReader, ListRowsInStoredOrder)
{
    TBTDOC20 doc;
    TBTNode20 &list = *doc.TopNode()->AddDirectory(QStringLiteral("users"));
    for (int id : {3, 1, 2})
        list.AddDirectory(QStringLiteral("u"))->AddInt32(QStringLiteral("userid"), id);
    std::vector<qint32> ids;
    for (const TBTNode20 *row : TDocReader(doc).Rows(QStringLiteral("users")))
        ids.push_back(TDocReader(*row, doc.Name()).Int32(QStringLiteral("userid")));
    EXPECT_EQ(ids, (std::vector<qint32>{3, 1, 2}));
}

} // namespace
