// The lookup popup's rows for the self-test driver, until its list is a list
// view of its own: each found item keyed by its kind and id, with the text
// and grey detail its row draws; activating a row is the popup's click.

#include "LookupRowLooks.h"
#include "PopupForm_LookupResultFrm.h"
#include "SelfTestWidgets.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"

namespace SelfTestWidgets
{

namespace
{

class TLookupPopupRows : public IVTRowActivation
{
public:
    explicit TLookupPopupRows(TfrmPopupForm_LookupResult &popup) : FPopup(popup) {}

    std::vector<TVTActivationRow> ActivationRows() const override
    {
        std::vector<TVTActivationRow> rows;
        EachRow([&](TZone *, const TLookupItem &item) {
            const TLookupRowLook look = ReadLookupRow(FPopup.Search().Sources(), item, false);
            QString text = look.Text;
            if (!look.Detail.isEmpty())
                text += u' ' + look.Detail;
            rows.push_back({KeyOf(item), text});
            return false;
        });
        return rows;
    }

    bool ActivateRow(const QString &key) override
    {
        TZone *found = nullptr;
        EachRow([&](TZone *zone, const TLookupItem &item) {
            if (KeyOf(item) == key)
                found = zone;
            return found != nullptr;
        });
        // The click runs with the zone list unlocked: it may search again.
        if (found)
            FPopup.zvItemsClickZone(found);
        return found != nullptr;
    }

private:
    static QString KeyOf(const TLookupItem &item) { return RowKeyText(int(item.Kind), item.Id); }

    // Calls each(zone, item) on the rows in order until it returns true.
    template <class TEach> void EachRow(TEach each) const
    {
        TVTZoneView *view = FPopup.ZoneView();
        TZoneList *heads = view->LockZoneList();
        bool done = false;
        for (int h = 0; heads && !done && h < heads->Count(); ++h) {
            const TZoneList *rows = heads->Items(h)->Zones.get();
            for (int r = 0; rows && !done && r < rows->Count(); ++r)
                if (const TLookupItem *item = FPopup.ItemOf(rows->Items(r)))
                    done = each(rows->Items(r), *item);
        }
        view->UnLockZoneList();
    }

    TfrmPopupForm_LookupResult &FPopup;
};

} // namespace

std::unique_ptr<IVTRowActivation> AdaptedRows(QWidget &widget)
{
    if (auto *popup = dynamic_cast<TfrmPopupForm_LookupResult *>(&widget))
        return std::make_unique<TLookupPopupRows>(*popup);
    return nullptr;
}

} // namespace SelfTestWidgets
