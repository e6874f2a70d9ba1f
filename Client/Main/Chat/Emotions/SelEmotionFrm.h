#pragma once
// Unit SelEmotionFrm: the emotion picker, the popup above a conversation
// window's emotion button. Its first page shows the built-in emotions, one
// further page per custom group the user's own pictures. A click on a
// picture stores the choice, fires OnChange and closes the picker; so does
// the manage button, before it runs the custom-emotion manager. The pages
// fill in from two timer ticks after the popup is shown.

#include "CustomEmotions.h"
#include "EmotionLayout.h"
#include "VTUI_PopupForms.h"
#include "VTUI_Rect.h"

#include <QTimer>
#include <functional>
#include <map>
#include <vector>

class TClientSession;
class TVTImageBox;
class TVTPageControl;
class TVTTabSheet;
class TVTZoneView;
class TZone;

inline constexpr const char *SelEmotionFrmUnit = "SelEmotionFrm";

// The id a custom picture reports: the owner inserts it as a picture file.
inline constexpr int CustomEmotionIndex = 10000;

class TfrmSelEmotion : public TVTSkinPopupForm
{
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    // The manage button's modal run of the manager, owned by the picker's
    // owner (null when it is gone).
    using TRunManager = std::function<void(QWidget *owner)>;

    TfrmSelEmotion(TClientSession &session, QWidget *owner);
    ~TfrmSelEmotion() override;

    static constexpr int DelayMs = 10;

    // Fired once per choice, after the four fields below are set and before
    // the picker closes.
    TNotifyEvent OnChange;
    QString SelectedCode;
    QString SelectedName;
    int SelectedIndex = -1;
    QString SelectedFile;

    // Runs the custom-emotion manager modally; tests replace it.
    TRunManager RunManager;

    // The timers' ticks (their timers call them).
    void tmrDelayLoadTimer();
    void tmrLoadCustomTimer();
    // Rereads the custom groups and rebuilds their pages.
    void ReloadCustomEmotions();
    // The manage button.
    void pgctrlClientAttachBtnClick();
    // A click on built-in box n, and on slot of line of custom page page.
    void OnEmotionImageBoxClick(int n);
    void ChooseCustom(int page, int line, int slot);

    TVTPageControl *PageControl() const { return pgctrlClient; }
    TVTImageBox *SystemBox(int n) const;
    int SystemBoxCount() const { return int(FBoxes.size()); }
    int CustomPageCount() const { return int(FPages.size()); }
    TVTTabSheet *CustomPage(int page) const;
    TVTZoneView *CustomPageView(int page) const;
    const std::vector<EmotionLayout::TEmotionLine> &CustomPageLines(int page) const;
    const TEmotionGroups &Groups() const { return FGroups; }
    bool DelayLoadPending() const { return tmrDelayLoad.isActive(); }
    bool LoadCustomPending() const { return tmrLoadCustom.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TCustomPage {
        TVTTabSheet *Sheet = nullptr;
        TVTZoneView *View = nullptr;
        std::vector<EmotionLayout::TEmotionLine> Lines;
    };

    TCustomPage *AddEmotionPage(const QString &groupName);
    TCustomPage *FindEmotionPage(const QString &caption);
    void CreateCustomImageLine(TCustomPage &page, EmotionLayout::TEmotionRef picture);
    void ClearCustomPages();
    void OnCustomEmotionPage_ZoneViewDrawZone(const TCustomPage &page, QPainter &graphics,
                                              TZone *zone, const QRect &rect);
    void OnCustomEmotionPage_ZoneViewZoneHitTest(const TCustomPage &page, TZone *zone,
                                                 const TRect &rect, int x, int y, int &index);
    void Choose(const QString &code, const QString &name, int index, const QString &file);
    TEmotionImage *Picture(EmotionLayout::TEmotionRef ref);

    TClientSession &FSession;
    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsSystemEmotions;
    QTimer tmrDelayLoad;
    QTimer tmrLoadCustom;
    std::vector<TVTImageBox *> FBoxes;
    std::vector<std::unique_ptr<TCustomPage>> FPages;
    TEmotionGroups FGroups;
};

// The manage button's default: the manager owned by owner, run modally.
void RunEmotionManager(TClientSession &session, QWidget *owner);
