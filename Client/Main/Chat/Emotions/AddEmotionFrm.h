#pragma once
// Unit AddEmotionFrm: the "添加到表情" dialog, which adds a picture of a chat
// transcript to one of the user's custom emotion groups (a new one if the
// user makes it here): the picture is copied into the user's picture folder
// and the file rewritten at once.

#include "CustomEmotions.h"
#include "VTUI_ModalForm.h"

class TClientSession;
class TVTBitBtn;
class TVTComboBox;
class TVTImageBox;
class TVTLabel;

inline constexpr const char *AddEmotionFrmUnit = "AddEmotionFrm";

class TFrmAddEmotion : public TVTModalToolForm
{
public:
    TFrmAddEmotion(TClientSession &session, const QString &fileName, QWidget *parent = nullptr);

    void LoadData();
    bool FindSameGroupName(const QString &name) const;
    void btnAddGroupClick();
    void btAddClick();
    void btnCancelClick();

    const QString &FileName() const { return FFileName; }
    const TEmotionGroups &Groups() const { return FGroups; }
    TVTComboBox *GroupCombo() const { return cmbGroupName; }
    TVTImageBox *Picture() const { return imgEmotion; }

protected:
    void InitFormParams() override;

private:
    TClientSession &FSession;
    TVTImageBox *imgEmotion;
    TVTLabel *SkinTransLabel1;
    TVTLabel *lblSelectGroup;
    TVTComboBox *cmbGroupName;
    TVTBitBtn *btnAddGroup;
    TVTBitBtn *btAdd;
    TVTBitBtn *btnCancel;
    QString FFileName;
    bool FRefused = false; // the picture did not decode within the budget
    TEmotionGroups FGroups;
};

// Runs the dialog modally for fileName.
void OpenAddEmotionForm(TClientSession &session, const QString &fileName);
