#include "VTUI_IconList.h"

#include "VTException.h"
#include "VTUI_ErrorHook.h"

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_IconListUnit, method};
}

} // namespace

TVTImageList::~TVTImageList()
{
    // No listener hears of the list's own end.
    OnChange = nullptr;
    FItems.clear();
}

int TVTImageList::AddImage(const QImage &image)
{
    return UIGuarded(
        Site("TVTImageList.AddImage"),
        [&] {
            if (image.isNull())
                throw Exception(QStringLiteral("No picture to add."));
            // A deep copy: the entry never shares pixels with the caller.
            FItems.append(image.copy());
            DoChange();
            return Count() - 1;
        },
        -1);
}

void TVTImageList::Clear()
{
    UIGuarded(Site("TVTImageList.Clear"), [&] {
        FItems.clear();
        DoChange();
    });
}

QImage TVTImageList::GetImage(int index) const
{
    return UIGuarded(Site("TVTImageList.GetImage"), [&] {
        if (index < 0)
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
        return index < Count() ? FItems.at(index) : QImage();
    });
}

void TVTImageList::DoChange()
{
    UIGuarded(Site("TVTImageList.DoChange"), [&] {
        if (OnChange)
            OnChange(this);
    });
}
