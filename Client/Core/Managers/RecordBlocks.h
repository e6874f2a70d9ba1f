#pragma once
// Blocks that the records of a large login share: an organisation's roster
// reads tens of thousands of users, each with a record and about ten texts.
// Made one allocation each, the fill spends much of its time in the allocator
// (and the release of the tree before it, in sorting what that freed). Here
// the texts of many records lie side by side in one block of text, and the
// records in slabs of many: each still is an object of its own with its own
// lifetime, and a block goes with the last text or record it holds.

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

// Texts copied side by side into shared blocks. Each text is a QString of its
// own holding a reference to its block (QString allows its data to start
// anywhere in the block it holds); each is NUL-terminated like any QString.
// A text left alone in its block may grow there over its dead neighbours,
// which QString does only for a block nobody else holds.
class TTextBlocks
{
public:
    // Units per block; a text longer than a sixteenth of that gets a string
    // of its own, so a block wastes little at its end.
    static constexpr qsizetype BlockUnits = 8192;
    static constexpr qsizetype LongText = BlockUnits / 16;

    // A text of at most units code units that fill writes at the given
    // place and whose length it returns (at most units). An empty text is
    // empty but not null, as a document's texts read.
    template <class Fill> QString Make(qsizetype units, Fill &&fill)
    {
        if (units <= 0)
            return QString(0, Qt::Uninitialized);
        if (units > LongText) {
            QString own(units, Qt::Uninitialized);
            own.truncate(fill(reinterpret_cast<char16_t *>(own.data())));
            return own;
        }
        if (FBlock.isNull() || BlockUnits - FUsed < units + 1) {
            FBlock = QString(BlockUnits, Qt::Uninitialized); // ours alone to write
            FUsed = 0;
        }
        QString::DataPointer text = FBlock.data_ptr(); // one more reference
        text.ptr += FUsed;
        const qsizetype length = fill(text.ptr);
        if (length <= 0)
            return QString(0, Qt::Uninitialized);
        text.ptr[length] = u'\0';
        text.size = length;
        FUsed += length + 1;
        return QString(std::move(text));
    }

private:
    QString FBlock; // the block being filled; its own reference
    qsizetype FUsed = 0;
};

// Records carved from slabs: the shared_ptr's own block (counts and record
// together, as make_shared makes it) comes from the current slab of a
// TRecordSlabs; the slab is freed with the last record in it, on whatever
// thread lets that one go. Make them through MakeInSlabs.
class TRecordSlabs
{
public:
    // Small enough that the allocator never maps a slab apart.
    static constexpr size_t SlabBytes = 32 * 1024;

    TRecordSlabs() = default;
    ~TRecordSlabs() { Release(FSlab); }
    TRecordSlabs(const TRecordSlabs &) = delete;
    TRecordSlabs &operator=(const TRecordSlabs &) = delete;

    void *Allocate(size_t bytes)
    {
        // Each record is preceded by its slab's address.
        bytes = Rounded(bytes) + HeaderBytes;
        if (bytes > SlabBytes - HeaderBytes)
            throw std::bad_alloc();
        if (!FSlab || SlabBytes - FUsed < bytes) {
            void *memory = std::malloc(SlabBytes);
            if (!memory)
                throw std::bad_alloc();
            Release(FSlab);
            FSlab = new (memory) TSlab;
            FUsed = HeaderBytes;
        }
        FSlab->Holds.fetch_add(1, std::memory_order_relaxed);
        char *place = reinterpret_cast<char *>(FSlab) + FUsed;
        FUsed += bytes;
        *reinterpret_cast<TSlab **>(place) = FSlab;
        return place + HeaderBytes;
    }
    static void Deallocate(void *record) noexcept
    {
        Release(*reinterpret_cast<TSlab **>(static_cast<char *>(record) - HeaderBytes));
    }

private:
    struct TSlab {
        std::atomic<size_t> Holds{1}; // the records in it, and the maker's own
    };
    static constexpr size_t Align = alignof(std::max_align_t);
    static constexpr size_t HeaderBytes = (sizeof(TSlab) + Align - 1) & ~(Align - 1);
    static_assert(HeaderBytes >= sizeof(TSlab *));
    static size_t Rounded(size_t bytes) { return (bytes + Align - 1) & ~(Align - 1); }

    static void Release(TSlab *slab) noexcept
    {
        if (slab && slab->Holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            slab->~TSlab();
            std::free(slab);
        }
    }

    TSlab *FSlab = nullptr; // the slab being filled
    size_t FUsed = 0;
};

// The allocator MakeInSlabs hands to std::allocate_shared.
template <class T> class TSlabAllocator
{
public:
    using value_type = T;
    explicit TSlabAllocator(TRecordSlabs &slabs) noexcept : FSlabs(&slabs) {}
    template <class U>
    TSlabAllocator(const TSlabAllocator<U> &other) noexcept : FSlabs(other.Slabs())
    {
    }
    T *allocate(size_t count)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T *>(FSlabs->Allocate(count * sizeof(T)));
    }
    void deallocate(T *place, size_t) noexcept { TRecordSlabs::Deallocate(place); }
    TRecordSlabs *Slabs() const noexcept { return FSlabs; }
    friend bool operator==(const TSlabAllocator &a, const TSlabAllocator &b) noexcept
    {
        return a.FSlabs == b.FSlabs;
    }

private:
    TRecordSlabs *FSlabs;
};

template <class T> std::shared_ptr<T> MakeInSlabs(TRecordSlabs &slabs)
{
    return std::allocate_shared<T>(TSlabAllocator<T>(slabs));
}
