#include "VTCore_LoginAnswerRows.h"

#include "BTDOC20.h"
#include "RecordBlocks.h"
#include "VTCore_OtherUser.h"
#include "VTCore_RosterCommon.h"
#include "VTException.h"

int TRowKey::ParseSlot(QStringView name)
{
    // Compact keys are at most "$NN.M"; anything longer is a plain name.
    char text[8] = {};
    if (name.size() < 2 || name.size() > 5 || name[0] != u'$')
        return -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c > 0x7F)
            return -1;
        text[i] = char(c);
    }
    return ParseSlot(static_cast<const char *>(text));
}

void TLoginAnswerRow::Reset(const TBTNode20 &row, const QString &command)
{
    FCommand = command;
    for (const int slot : FUsed)
        FSlots[size_t(slot)] = nullptr;
    FUsed.clear();
    FRow = &row;
    size_t index = 0;
    for (const TBTNode20 *column : row.ChildNodes()) {
        const QString &name = column->NodeName();
        if (index < FNames.size() && (FNames[index].Name.constData() != name.constData() ||
                                      FNames[index].Name.size() != name.size()))
            FNames.resize(index); // named unlike the row before from here on
        if (index == FNames.size())
            FNames.push_back({name, TRowKey::ParseSlot(name)});
        const int slot = FNames[index++].Slot;
        if (slot < 0)
            continue;
        if (!FSlots[size_t(slot)])
            FUsed.push_back(slot);
        FSlots[size_t(slot)] = column;
    }
}

QString TLoginAnswerRow::Command() const
{
    if (!FCommand.isEmpty())
        return FCommand;
    return FRow && FRow->ParentNode() ? QStringLiteral("%1 row").arg(FRow->ParentNode()->NodeName())
                                      : QStringLiteral("row");
}

const TBTNode20 *TLoginAnswerRow::Find(const TRowKey &key) const
{
    if (!FRow)
        return nullptr;
    if (key.Slot() >= 0)
        return FSlots[size_t(key.Slot())];
    return FRow->ChildNodes().FindNodeByName(QString::fromLatin1(key.Text()));
}

const TBTNode20 &TLoginAnswerRow::Column(const TRowKey &key) const
{
    const TBTNode20 *node = Find(key);
    if (!node)
        Fail(key);
    return *node;
}

QString TLoginAnswerRow::TextInPlace(const TRowKey &key, TTextPool *pool, TTextBlocks *blocks) const
{
    const TBTNode20 &node = Column(key);
    // The units up to the first NUL, as the document's wide strings read.
    const auto length = [&node](const char16_t *units) {
        const qsizetype count = node.DataSize() / 2;
        qsizetype n = 0;
        while (n < count && units[n])
            ++n;
        return n;
    };
    const bool wide = node.NodeType() == nt20_WideString && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    // A short wide string is looked up in the pool from a copy on the stack:
    // a text the pool holds already costs no allocation.
    constexpr quint32 StackBytes = 256;
    if (pool && wide && node.DataSize() <= StackBytes) {
        char16_t units[StackBytes / 2];
        node.ReadBuffer(units);
        return pool->Intern(QStringView(units, length(units)));
    }
    if (!pool && blocks && wide)
        return blocks->Make((node.DataSize() + 1) / 2, [&](char16_t *place) {
            node.ReadBuffer(place);
            return length(place);
        });
    QString text = Text(key);
    if (pool)
        pool->Share(text);
    return text;
}

void PrefetchRowColumns(const TBTNode20 &row)
{
    for (const TBTNode20 *column : row.ChildNodes()) {
        const char *node = reinterpret_cast<const char *>(column);
        __builtin_prefetch(node);
        __builtin_prefetch(node + sizeof(TBTNode20) - 1);
    }
}

quint8 NormalizeSex(qint64 value)
{
    return value >= 1 && value <= 3 ? quint8(value) : 0;
}

namespace
{

// A column's key parsed while compiling: keys passed on as plain texts would
// be parsed again for every row.
consteval TRowKey UserColumn(const char *text)
{
    return TRowKey(text);
}

} // namespace

void ReadUserColumns(const TLoginAnswerRow &row, TOtherUser &user, int columnShift, TTextPool *pool,
                     TTextBlocks *blocks)
{
    const auto k = [columnShift](const TRowKey &key) { return key.Shifted(columnShift); };
    const auto text = [&](const TRowKey &key, TTextPool *shared = nullptr) {
        return row.TextInPlace(k(key), shared, blocks);
    };
    user.UserId = row.Int32(UserColumn("$1"));
    user.UserName = text(UserColumn("$8"));
    user.UserType = row.Int16(k(UserColumn("$9")));
    user.NickName = text(UserColumn("$10"));
    user.Signature = text(UserColumn("$10.1"));
    user.ActualName = text(UserColumn("$11"));
    user.Sex = NormalizeSex(row.Int16(k(UserColumn("$12"))));
    user.Telephone = text(UserColumn("$12.1"));
    user.Mobile = text(UserColumn("$12.5"));
    user.RoomNumber = text(UserColumn("$12.9"), pool); // colleagues share rooms
    user.DepartId = row.Int32(k(UserColumn("$13")));
    user.DepartName = text(UserColumn("$14"), pool);
    user.JobTitle = text(UserColumn("$14.1"), pool);
    user.JobNumber = text(UserColumn("$14.2"));
    user.CarNumber = text(UserColumn("$14.3"));
    user.FaceFile = text(UserColumn("$15"));
    user.PhotoFile = text(UserColumn("$16"));
    user.LoginStatus = row.LowByte(k(UserColumn("$17")));
    user.MobileLoginStatus = row.LowByte(k(UserColumn("$17.1")));
    user.OrderValue = row.Int32(k(UserColumn("$18")));
    user.ModifyTime = row.DateTime(k(UserColumn("$20")));
}

void ReadPresentProfileNodes(const TLoginAnswerRow &row, TOtherUser &user)
{
    const auto text = [&row](const char *name, auto &field) { field = row.Text(name, field); };
    text("nickname", user.NickName);
    text("signature", user.Signature);
    text("actualname", user.ActualName);
    if (row.Has("sex"))
        user.Sex = NormalizeSex(row.Int16("sex"));
    text("telephone", user.Telephone);
    text("mobile", user.Mobile);
    text("fax", user.Fax);
    text("email", user.Email);
    text("roomnumber", user.RoomNumber);
    text("carnumber", user.CarNumber);
    user.DepartId = row.Int32("departid", user.DepartId);
    text("departname", user.DepartName);
    text("jobtitle", user.JobTitle);
    text("jobnumber", user.JobNumber);
    text("facefile", user.FaceFile);
    text("photofile", user.PhotoFile);
    user.LoginStatus = row.LowByte("loginstatus", user.LoginStatus);
    user.MobileLoginStatus = row.LowByte("mobileloginstatus", user.MobileLoginStatus);
}
