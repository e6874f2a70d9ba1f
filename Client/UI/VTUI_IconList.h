#pragma once
// Unit VTUI_IconList: a list of pictures, each a copy of what the caller
// handed in (so the caller may change or drop its own), told to a listener
// after every change. The page control keeps its tab icons in one.

#include <QImage>
#include <QList>
#include <functional>

inline constexpr const char *VTUI_IconListUnit = "VTUI_IconList";

class TVTImageList
{
public:
    TVTImageList() = default;
    ~TVTImageList();
    TVTImageList(const TVTImageList &) = delete;
    TVTImageList &operator=(const TVTImageList &) = delete;

    // Appends a copy of image; its index, or -1 (reported) for a null image,
    // so that a failure never reads as the first entry.
    int AddImage(const QImage &image);
    void Clear();
    int Count() const { return int(FItems.size()); }
    // The entry's picture; null at or past Count, and null (reported) for a
    // negative index.
    QImage GetImage(int index) const;

    std::function<void(TVTImageList *sender)> OnChange;

private:
    void DoChange();

    QList<QImage> FItems;
};
