#pragma once
// Unit VTUI_QuickLaunchBar: a panel with a row of small icon buttons, one
// per entry, reporting a click with the entry's current index. Buttons are
// 22 x 22 at a 23-pixel pitch from (2, 2); those that do not fit are hidden,
// not destroyed, and come back when the bar grows. A cleared entry's button
// goes with deleteLater, so clearing from inside its own click is safe.

#include "VTUI_Btns.h"
#include "VTUI_Panels.h"

#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

inline constexpr const char *VTUI_QuickLaunchBarUnit = "VTUI_QuickLaunchBar";

class TVTQuickLaunchBar;
class TVTQuickLaunchList;

class TVTQuickLaunchItem
{
public:
    explicit TVTQuickLaunchItem(TVTQuickLaunchList *list) : FList(list) {}
    ~TVTQuickLaunchItem();
    TVTQuickLaunchItem(const TVTQuickLaunchItem &) = delete;
    TVTQuickLaunchItem &operator=(const TVTQuickLaunchItem &) = delete;

    // Made the first time the entry fits on the bar.
    TVTSpeedButton *Button() const { return FButton; }
    // An empty icon keeps the one the entry has.
    void SetIcon(const QIcon &source);
    const QIcon &Icon() const { return FIcon; }
    bool IconChanged() const { return FIconChanged; }
    // Shows the button at position index when it fits in avail pixels,
    // else hides it.
    void UpdateButton(int index, int avail);

    QString Caption;
    QString Hint;
    // The caller's record behind the entry.
    std::shared_ptr<void> Data;

private:
    TVTQuickLaunchList *FList;
    QPointer<TVTSpeedButton> FButton;
    QIcon FIcon;
    bool FIconChanged = false;
};

class TVTQuickLaunchList
{
public:
    explicit TVTQuickLaunchList(TVTQuickLaunchBar *bar) : FBar(bar) {}

    TVTQuickLaunchBar *Bar() const { return FBar; }
    // A new entry at the end; the caller fills it and arranges the bar.
    TVTQuickLaunchItem *Add();
    // Frees every entry and arranges the bar.
    void Clear();
    int GetCount() const { return int(FItems.size()); }
    TVTQuickLaunchItem *GetItems(int index) const;
    int IndexOf(const TVTQuickLaunchItem *item) const;
    // Frees one entry; the later ones move up.
    void Delete(int index);

private:
    TVTQuickLaunchBar *FBar;
    std::vector<std::unique_ptr<TVTQuickLaunchItem>> FItems;
};

class TVTQuickLaunchBar : public TVTPanel
{
public:
    using TVTQuickLaunchButtonClickEvent =
        std::function<void(QObject *sender, int index, TVTQuickLaunchItem *item)>;

    explicit TVTQuickLaunchBar(QWidget *parent = nullptr);
    // The entries go before the panel's children.
    ~TVTQuickLaunchBar() override;

    TVTQuickLaunchList &Items() { return *FItems; }
    void ArrangeItems();
    void DoButtonClick(TVTQuickLaunchItem *item);
    // The entry whose button was clicked, if it is still on the bar.
    void ButtonClicked(const TVTSpeedButton *button);

    TVTQuickLaunchButtonClickEvent OnButtonClick;

    static constexpr int ButtonSize = 22;
    static constexpr int ButtonPitch = 23;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<TVTQuickLaunchList> FItems;
};
