#pragma once
// Unit SearchFrm: the one window in which the user searches the server for
// users and groups, pages through the results (15 a page), opens a result's
// profile and starts adding a user or joining a group. Each side shows its
// options or its results; the single button switches ("查找"/"返回"). The
// rows are rebuilt when an answer arrives and hold only ids.

#include "ClientSession.h"
#include "UserSearchRequest.h"
#include "VTUI_FormFamily.h"

#include <QHash>
#include <QTimer>
#include <memory>

class TOtherUser;
class TSearchResultView;
class TVTButton;
class TVTCheckBox;
class TVTComboBox;
class TVTEdit;
class TVTLabel;
class TVTLinkLabel;
class TVTPageControl;
class TVTRadioButton;
class TVTTabSheet;

inline constexpr const char *SearchFrmUnit = "SearchFrm";
// The provinces of the condition search, after "不限".
QStringList SearchProvinces();

class TfrmSearch : public TVTToolForm
{
public:
    static constexpr int PageSize = 15;

    explicit TfrmSearch(TClientSession &session);

    struct TSide {
        TVTPageControl *Pages = nullptr; // options, results
        TSearchResultView *Results = nullptr;
        TVTLabel *lblResult = nullptr, *lblCurPageInfo = nullptr;
        TVTLinkLabel *lblPrevPage = nullptr, *lblNextPage = nullptr;
        int PageNumber = 1;
    };

    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsContacts, *tsGroups;
    TSide Users, Groups;
    TVTPageControl *pgctrlContacts_SearchParams, *pgctrlGroups_SearchParams;
    TVTRadioButton *btnByUserID, *btnByUserName, *btnByActualName, *btnByNickName, *btnByWhere;
    TVTRadioButton *btnByGroupID, *btnByGroupName, *btnByRandom;
    // edtUserName is the account box a script types into ("edtSearchId").
    TVTEdit *edtUserId, *edtUserName, *edtActualName, *edtNickName, *edtGroupId, *edtGroupName;
    TVTComboBox *cbProvinces, *cbCitys, *cbSex, *cbAge;
    TVTCheckBox *chkOnline;
    TVTButton *btnSearch, *btnCancel;
    TVTLinkLabel *lblOnlyFindMeById;
    // Re-checks lblOnlyFindMeById every 500 ms (the setting fires nothing).
    QTimer tmOnlyFindMe;

    void btnSearchClick();
    void ShowUserResults();
    void ShowGroupResults();
    void NextPage(bool users);
    void PrevPage(bool users);
    void UserLink(qint32 userId, int link);
    void GroupLink(qint32 groupId, int link);
    void UpdateOnlyFindMe();
    bool UsersSide() const;
    void ShowSide(bool users);

protected:
    void changeEvent(QEvent *event) override;

private:
    TSide NewSide(TVTTabSheet *tab, const char *pages, const char *results, const QString &link,
                  int linksFromRight, bool users);
    TUserSearchRequest UserRequest() const;
    TGroupSearchRequest GroupRequest() const;
    bool Validate();
    void SearchUsers();
    void SearchGroups();
    void SetButtonCaption();
    // The users' faces again (a face arrived, a presence changed).
    void RefreshFaces();

    TClientSession &FSession;
    // The users found, for their faces.
    QHash<qint32, std::weak_ptr<TOtherUser>> FPeople;
};

TfrmSearch *SearchForm();
void OpenSearchForm(TClientSession &session, qint32 StartPage, qint32 Kind);
void CloseSearchForm();
