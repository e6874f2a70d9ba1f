#include "VTUI_QuickLaunchBar.h"

#include "VTUI_ErrorHook.h"

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_QuickLaunchBarUnit, method};
}

} // namespace

// ---- TVTQuickLaunchItem.

TVTQuickLaunchItem::~TVTQuickLaunchItem()
{
    if (TVTSpeedButton *button = FButton) {
        FButton = nullptr;
        // The button may be running its own click right now.
        button->hide();
        button->deleteLater();
    }
}

void TVTQuickLaunchItem::SetIcon(const QIcon &source)
{
    if (source.isNull())
        return;
    FIcon = source;
    FIconChanged = true;
}

void TVTQuickLaunchItem::UpdateButton(int index, int avail)
{
    UIGuarded(Site("TVTQuickLaunchItem.UpdateButton"), [&] {
        const int x = index * TVTQuickLaunchBar::ButtonPitch;
        if (avail < x + TVTQuickLaunchBar::ButtonSize + 2) {
            if (FButton)
                FButton->hide();
            return;
        }
        TVTQuickLaunchBar *bar = FList->Bar();
        if (!FButton) {
            auto *button = new TVTSpeedButton(bar);
            button->SetIconWidth(16);
            button->SetIconHeight(16);
            // Found again by the bar at the click, so a button whose entry is
            // gone clicks nothing.
            QPointer<TVTQuickLaunchBar> owner(bar);
            button->OnClick = [owner, button](QObject *) {
                if (owner)
                    owner->ButtonClicked(button);
            };
            FButton = button;
        }
        if (!Caption.isEmpty()) {
            FButton->SetCaption(Caption);
            FButton->SetShowCaption(true);
        }
        if (!Hint.isEmpty())
            FButton->setToolTip(Hint);
        if (FIconChanged && !FIcon.isNull()) {
            FIconChanged = false;
            FButton->SetIcon(FIcon);
        }
        FButton->setGeometry(x + 2, 2, TVTQuickLaunchBar::ButtonSize,
                             TVTQuickLaunchBar::ButtonSize);
        FButton->show();
    });
}

// ---- TVTQuickLaunchList.

TVTQuickLaunchItem *TVTQuickLaunchList::Add()
{
    FItems.push_back(std::make_unique<TVTQuickLaunchItem>(this));
    return FItems.back().get();
}

void TVTQuickLaunchList::Clear()
{
    UIGuarded(Site("TVTQuickLaunchList.Clear"), [&] {
        while (!FItems.empty()) {
            std::unique_ptr<TVTQuickLaunchItem> item = std::move(FItems.back());
            FItems.pop_back();
        }
        FBar->ArrangeItems();
    });
}

TVTQuickLaunchItem *TVTQuickLaunchList::GetItems(int index) const
{
    return index >= 0 && index < GetCount() ? FItems[index].get() : nullptr;
}

int TVTQuickLaunchList::IndexOf(const TVTQuickLaunchItem *item) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[i].get() == item)
            return i;
    return -1;
}

void TVTQuickLaunchList::Delete(int index)
{
    if (index >= 0 && index < GetCount())
        FItems.erase(FItems.begin() + index);
}

// ---- TVTQuickLaunchBar.

TVTQuickLaunchBar::TVTQuickLaunchBar(QWidget *parent)
    : TVTPanel(parent), FItems(std::make_unique<TVTQuickLaunchList>(this))
{
    resize(200, 24);
}

TVTQuickLaunchBar::~TVTQuickLaunchBar()
{
    FItems.reset();
}

void TVTQuickLaunchBar::ArrangeItems()
{
    UIGuarded(Site("TVTQuickLaunchBar.ArrangeItems"), [&] {
        const int avail = width() - 4;
        for (int i = 0; i < FItems->GetCount(); ++i)
            FItems->GetItems(i)->UpdateButton(i, avail);
    });
}

void TVTQuickLaunchBar::DoButtonClick(TVTQuickLaunchItem *item)
{
    UIGuarded(Site("TVTQuickLaunchBar.DoButtonClick"), [&] {
        if (OnButtonClick)
            OnButtonClick(this, FItems->IndexOf(item), item);
    });
}

void TVTQuickLaunchBar::ButtonClicked(const TVTSpeedButton *button)
{
    for (int i = 0; i < FItems->GetCount(); ++i)
        if (TVTQuickLaunchItem *item = FItems->GetItems(i); item->Button() == button) {
            DoButtonClick(item);
            return;
        }
}

void TVTQuickLaunchBar::resizeEvent(QResizeEvent *event)
{
    TVTPanel::resizeEvent(event);
    ArrangeItems();
}
