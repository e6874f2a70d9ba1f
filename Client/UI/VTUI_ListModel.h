#pragma once
// The rows a list shows, apart from the widget that draws them: each row is
// keyed by a kind and an id (what the owner looks its record up by), and
// holds only what a row shows: its text and sub-text, a face, a status mark,
// whether the face is grey, and its child rows. Views bound to the model
// rebuild on Reset and redraw only the rows that RowsChanged names.
//
// Main thread only. The model holds copies, never a record of a manager.

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <unordered_map>
#include <vector>

struct TListKey {
    int Kind = 0;
    qint64 Id = 0;
    friend constexpr bool operator==(const TListKey &, const TListKey &) = default;
};

struct TListKeyHash {
    size_t operator()(const TListKey &key) const noexcept
    {
        return std::hash<qint64>()(key.Id) ^ (std::hash<int>()(key.Kind) << 1);
    }
};

struct TListRow {
    TListKey Key;
    QString Text;
    QString SubText;
    QImage Face;            // null: no picture
    bool SmallFace = false; // a 16 x 16 icon in the layout's small place
    QImage StatusMark;      // drawn over the face's lower right corner; null: none
    bool Grey = false;      // the face in grey (offline, hidden)
    int TextLeft = -1;      // where the text starts when a mark stands before it; -1: the layout's
    // The face moves on while the row is selected (the owner steps it).
    bool Animated = false;
    int Height = 30;
    bool Visible = true;
    bool Expanded = true; // rows with children
    std::vector<TListRow> Children;
};

class TVTListModel
{
public:
    // What a view is told.
    struct TWatcher {
        std::function<void()> OnReset;
        std::function<void(const std::vector<TListKey> &)> OnChange;
        std::function<void()> OnGone; // the model is being freed
    };

    TVTListModel() = default;
    ~TVTListModel();
    TVTListModel(const TVTListModel &) = delete;
    TVTListModel &operator=(const TVTListModel &) = delete;

    // Replaces every row; the views rebuild.
    void Reset(std::vector<TListRow> rows);
    // The owner changed the rows of keys in place (through Row); the views
    // redraw those rows only. Keys of no row are passed over.
    void RowsChanged(const std::vector<TListKey> &keys);

    const std::vector<TListRow> &Rows() const { return FRows; }
    // The row of key at any depth; null when none. Valid until the next Reset.
    TListRow *Row(const TListKey &key);
    const TListRow *Row(const TListKey &key) const;
    // Every row at any depth.
    int Count() const { return int(FIndex.size()); }

    // Views listen; the id unsubscribes.
    int Watch(TWatcher watcher);
    void Unwatch(int id);

private:
    void Index(std::vector<TListRow> &rows);
    // Runs handler of every watcher, on a copy: a view unwatches while told.
    template <class Call> void Tell(Call call) const;

    std::vector<TListRow> FRows;
    std::unordered_map<TListKey, TListRow *, TListKeyHash> FIndex;
    std::vector<std::pair<int, TWatcher>> FWatchers;
    int FNextWatcher = 1;
};
