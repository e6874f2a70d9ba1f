#pragma once
// Unit EmotionMngFrm: the custom-emotion manager, run modally from the
// emotion picker's manage button. It lists the groups on the left and the
// selected group's pictures on the right; pictures are copied into the
// user's picture folder as they are added. OK writes the file when anything
// changed (modal result OK); otherwise nothing is written (Cancel).

#include "CustomEmotions.h"
#include "VTUI_ModalForm.h"
#include "VTUI_Resource.h"

#include <QStringList>
#include <functional>

class QPainter;
class TClientSession;
class TVTButton;
class TVTLabel;
class TVTSpeedButton;
class TVTZoneView;
class TZone;

inline constexpr const char *EmotionMngFrmUnit = "EmotionMngFrm";

struct TEmotionMngSeams {
    // The pictures the user chose in the open dialog (none when cancelled).
    std::function<QStringList(QWidget *parent)> ChooseImages;
};
TEmotionMngSeams DefaultEmotionMngSeams();

class TfrmEmotionMng : public TVTModalToolForm
{
public:
    TfrmEmotionMng(TClientSession &session, QWidget *owner,
                   TEmotionMngSeams seams = DefaultEmotionMngSeams());

    static constexpr int GroupZoneHeight = 26;
    static constexpr int ImageZoneHeight = 44;

    void LoadData();
    void SaveData();
    // Shows group's pictures (none for -1).
    void LoadEmotionImages(int group);
    bool FindSameGroupName(const QString &name) const;
    bool FindSameImageFile(int group, const QString &path) const;

    void zvGroupsClickZone(int group);
    void zvImagesClickZone(int image);
    void btnAddGroupClick();
    void btnRemoveGroupClick();
    void btnAddImageClick();
    void btnRemoveImageClick();
    void btnOKClick();
    void btnCancelClick();

    const TEmotionGroups &Groups() const { return FGroups; }
    bool Modified() const { return FModified; }
    int SelectedGroup() const { return FSelectedGroup; }
    // The pictures whose zones are selected.
    std::vector<int> SelectedImages();
    TVTSpeedButton *AddGroupButton() const { return btnAddGroup; }
    TVTSpeedButton *RemoveGroupButton() const { return btnRemoveGroup; }
    TVTSpeedButton *AddImageButton() const { return btnAddImage; }
    TVTSpeedButton *RemoveImageButton() const { return btnRemoveImage; }
    TVTZoneView *GroupsView() const { return zvGroups; }
    TVTZoneView *ImagesView() const { return zvImages; }

protected:
    void InitFormParams() override;

private:
    void LoadResources() override;
    void FillZones(TVTZoneView *view, int count, int height, int selected);
    void DrawViewClient(const TVTZoneView *view, QPainter &graphics);
    void DrawZoneSelection(QPainter &graphics, const TZone *zone, const QRect &rect);
    void DrawGroupZone(QPainter &graphics, TZone *zone, const QRect &rect);
    void DrawImageZone(QPainter &graphics, TZone *zone, const QRect &rect);
    void SetGroupButtons();

    TClientSession &FSession;
    TEmotionMngSeams FSeams;
    TVTLabel *VTLabel1;
    TVTSpeedButton *btnAddGroup;
    TVTSpeedButton *btnRemoveGroup;
    TVTZoneView *zvGroups;
    TVTLabel *VTLabel2;
    TVTSpeedButton *btnAddImage;
    TVTSpeedButton *btnRemoveImage;
    TVTZoneView *zvImages;
    TVTButton *btnOK;
    TVTButton *btnCancel;
    TEmotionGroups FGroups;
    bool FModified = false;
    int FSelectedGroup = -1;
    TBitmapPtr FGroupIcon;
};
