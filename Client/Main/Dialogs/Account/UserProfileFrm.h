#pragma once
// Unit UserProfileFrm: the own profile, one window. Only the signature and
// the join settings are changed here; the face, the photo, the password and
// its protection open their own windows. Two marks say which parts Apply
// and OK send; saving leaves them set, so OK after Apply sends again. The
// values are read once, when the window is made.

#include "ClientSession.h"
#include "VTUI_FormFamily.h"
#include "VTUI_ListModel.h"

class TCurrentUser;
class TVTButton;
class TVTCheckBox;
class TVTComboBox;
class TVTEdit;
class TVTImageBox;
class TVTLinkLabel;
class TVTListView;
class TVTMemo;
class TVTPageControl;
class TVTRadioButton;
class TVTTabSheet;
struct TUserInfoChangeItems;

inline constexpr const char *UserProfileFrmUnit = "UserProfileFrm";

// "general" 0, "photo" 1, "joinsetting" 2, "security" 3 (any case); else 0.
int UserProfilePageIndex(const QString &pageName);

class TfrmUserProfile : public TVTToolForm
{
public:
    enum TPage { pgGeneral, pgPhoto, pgJoinSetting, pgSecurity };

    explicit TfrmUserProfile(TClientSession &session);
    ~TfrmUserProfile() override;

    TVTImageBox *imgboxFace;
    TVTLinkLabel *lblChangeFace;
    TVTListView *zvItems;
    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsGeneral, *tsPhoto, *tsJoinSetting, *tsSecurity;
    TVTEdit *edtNickName, *edtUserId, *edtActualName, *edtTelephone, *edtMobile, *edtRoomNumber,
        *edtDepartName, *edtJobTitle;
    TVTMemo *mmSignature;
    TVTComboBox *cbSex;
    TVTImageBox *imgboxPhoto;
    TVTLinkLabel *lblChangePhoto;
    TVTCheckBox *chkOnlyFindMeById;
    TVTRadioButton *rbtnAllowAll, *rbtnNotAllow, *rbtnNeedConfirm, *rbtnNeedAnswer;
    TVTEdit *edtJoinMe_Question, *edtJoinMe_Answer;
    TVTButton *btnChangePassword, *btnPasswordProtect;
    TVTButton *btnOK, *btnCancel, *btnApply;

    const TVTListModel &PageRows() const { return FPages; }
    int Page() const;
    void SwitchPage(int index);
    void btnOKClick();
    void btnApplyClick();
    bool BasicDataMarked() const { return FBasicMarked; }
    bool JoinSettingMarked() const { return FJoinMarked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildGeneralPage();
    void BuildPhotoPage();
    void BuildJoinSettingPage();
    void BuildSecurityPage();
    const TCurrentUser *User() const;
    bool IsOwnId(qint64 userId) const;
    void LoadValues();
    void ShowFace();
    void ShowPhoto();
    void MarkBasicData();
    void MarkJoinSetting();
    // The question and answer show for "需要回答问题" only; otherwise emptied.
    void ShowQuestion(bool shown);
    quint8 ChosenJoinSetting() const;
    bool Validate();
    void Save();

    TClientSession &FSession;
    TVTListModel FPages;
    bool FLoading = false;
    bool FBasicMarked = false;
    bool FJoinMarked = false;
};

TfrmUserProfile *FindUserProfileForm();
void OpenUserProfileForm(TClientSession &session, const QString &pageName);
void CloseUserProfileForm();
