#pragma once
// Unit VTCore_LoginAnswerRows: reading one row of the login answer's lists.
//
// A row is a directory node whose children are its columns. The department,
// contact and group rows name their columns with compact keys: "$" and a
// column number, optionally a full stop and one digit for a column placed
// beside a related one ("$12.5"). Other lists use plain names ("itemtype").
//
// The accessors are the document reader's (VTCore_DocReader): a required
// column that is missing or of an unfitting kind raises Exception naming the
// list and the column, which ends the reading of that list (each manager
// decides what it keeps).

#include "DateTime.h"
#include "VTCore_DocReader.h"

#include <QString>
#include <QStringView>
#include <array>
#include <vector>

class TBTNode20;
class TOtherUser;
class TTextBlocks;
class TTextPool;

inline constexpr const char *VTCore_LoginAnswerRowsUnit = "VTCore_LoginAnswerRows";

// A column name. Compact keys are turned into a slot number once, when the
// key is made (at compile time for literals); plain names are compared as text.
class TRowKey
{
public:
    // Highest column number and sub-number a compact key may carry.
    static constexpr int MaxColumn = 31;
    static constexpr int SlotCount = (MaxColumn + 1) * 10;

    constexpr TRowKey(const char *text) : FText(text), FSlot(ParseSlot(text)) {}

    const char *Text() const { return FText; }
    // -1 for a plain name.
    constexpr int Slot() const { return FSlot; }
    // The same column with its number lowered by shift ("$12.5" - 6 = "$6.5").
    constexpr TRowKey Shifted(int shift) const
    {
        return FSlot < 0 || shift == 0 ? *this : TRowKey(FText, FSlot - shift * 10);
    }

    // The slot of a compact key "$N" or "$N.M" (N in 1..MaxColumn, M one
    // digit), else -1.
    static constexpr int ParseSlot(const char *text)
    {
        if (!text || text[0] != '$')
            return -1;
        int i = 1;
        int column = 0;
        while (text[i] >= '0' && text[i] <= '9' && column <= MaxColumn)
            column = column * 10 + (text[i++] - '0');
        if (i == 1 || column < 1 || column > MaxColumn)
            return -1;
        int sub = 0;
        if (text[i] == '.') {
            if (text[i + 1] < '0' || text[i + 1] > '9')
                return -1;
            sub = text[i + 1] - '0';
            i += 2;
        }
        return text[i] == '\0' ? column * 10 + sub : -1;
    }
    static int ParseSlot(QStringView name);

private:
    constexpr TRowKey(const char *text, int slot) : FText(text), FSlot(slot) {}

    const char *FText;
    int FSlot;
};

class TLoginAnswerRow : public TFieldReader<TLoginAnswerRow, TRowKey>
{
public:
    TLoginAnswerRow() = default;
    // command names the answer in reports; by default the row's list.
    explicit TLoginAnswerRow(const TBTNode20 &row, const QString &command = QString())
    {
        Reset(row, command);
    }
    TLoginAnswerRow(const TLoginAnswerRow &) = delete;
    TLoginAnswerRow &operator=(const TLoginAnswerRow &) = delete;

    // Starts reading another row; one reader serves a whole list. Among
    // columns of the same name the last one counts.
    void Reset(const TBTNode20 &row, const QString &command = QString());

    // The column, or null when the row has none of that name.
    const TBTNode20 *Find(const TRowKey &key) const;
    // The same, raising when it is missing.
    const TBTNode20 &Column(const TRowKey &key) const;

    // A required text column as Text reads it, a wide string copied straight
    // from the document (no intermediate copy); with pool, the pool's copy;
    // else with blocks, a copy in the blocks.
    QString TextInPlace(const TRowKey &key, TTextPool *pool = nullptr,
                        TTextBlocks *blocks = nullptr) const;

    // Made when a report needs it: a list of tens of thousands of rows
    // formats no text per row.
    QString Command() const;
    static QString FieldName(const TRowKey &key) { return QString::fromLatin1(key.Text()); }

private:
    const TBTNode20 *FRow = nullptr;
    QString FCommand;
    std::array<const TBTNode20 *, TRowKey::SlotCount> FSlots{};
    std::vector<int> FUsed; // slots set for the current row
    // The previous row's column names in order with their slots. A loaded
    // document keeps one text per distinct name, so a name is known by its
    // text's storage (held here, so never reused meanwhile): rows of a list
    // name their columns alike, and a column is seldom parsed twice.
    struct TColumnName {
        QString Name;
        int Slot;
    };
    std::vector<TColumnName> FNames;
};

// Loads the column nodes of a row ahead of its reading: the rows of a large
// list lie wherever the decoder's allocations fell, and read one column at a
// time, each would wait for memory in turn.
void PrefetchRowColumns(const TBTNode20 &row);

// Sex as the profile keeps it: 1, 2 and 3 stay, anything else is 0.
quint8 NormalizeSex(qint64 value);

// Reads the profile columns of a contact row into user, as numbered in the
// contact rows ("$1" user id, "$8" user name ... "$20" modify time); the
// department-user rows carry the same columns with numbers lowered by 6
// (columnShift 6). "$1" is the same in both. Raises at the first missing column.
// With pool, the texts many records repeat (department name, job title, room
// number) are the pool's copies; with blocks, the others are copied there.
void ReadUserColumns(const TLoginAnswerRow &row, TOtherUser &user, int columnShift,
                     TTextPool *pool = nullptr, TTextBlocks *blocks = nullptr);

// Copies onto user the profile nodes that row holds by their plain names
// ("nickname", "signature", "actualname", "sex", "telephone", "mobile", "fax",
// "email", "roomnumber", "carnumber", "departid", "departname", "jobtitle",
// "jobnumber", "facefile", "photofile", "loginstatus", "mobileloginstatus");
// an absent node leaves its field as it was.
void ReadPresentProfileNodes(const TLoginAnswerRow &row, TOtherUser &user);
