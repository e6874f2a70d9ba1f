#include "SearchFrm.h"

#include "ContactFormParts.h"
#include "ContactRequests.h"
#include "DialogParts.h"
#include "OnlineRule.h"
#include "PersonRows.h"
#include "SearchResultView.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_PageControl.h"
#include "VTUI_Resource.h"
#include "VTUI_RowPainter.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

#include <QEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <utility>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, SearchFrmUnit, method};
}

QPointer<TfrmSearch> &Instance()
{
    static QPointer<TfrmSearch> form;
    return form;
}

const QString Searching = QStringLiteral(u"正在查找...");
const QString NotFound = QStringLiteral(u"没有找到！");

TVTRadioButton *Criterion(QWidget *page, const char *name, const QString &caption, int x, int y,
                          std::function<void()> chosen)
{
    auto *button = new TVTRadioButton(page);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, x, y, 120, 20);
    button->OnClick = [chosen = std::move(chosen)](QObject *) { chosen(); };
    return button;
}

TVTEdit *ParamEdit(TVTPageControl *pages, const char *page, const char *name,
                   const QString &caption, bool digits)
{
    TVTTabSheet *sheet = NewPage(pages, page);
    NewCaption(sheet, "lblParam", caption, 4, 6, 70);
    auto *edit = new TVTEdit(sheet);
    edit->setObjectName(QLatin1String(name));
    placeDesignChild(edit, 76, 4, 200, 22);
    if (digits)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

TVTComboBox *ConditionCombo(QWidget *page, const char *name, const QString &caption,
                            QStringList items, int x, int y)
{
    NewCaption(page, "lblCondition", caption, x, y + 2, 40);
    auto *combo = new TVTComboBox(page);
    combo->setObjectName(QLatin1String(name));
    placeDesignChild(combo, x + 42, y, 110, 22);
    items.prepend(QStringLiteral(u"不限"));
    combo->SetItems(items);
    combo->SetItemIndex(0);
    return combo;
}

void ShowResultRows(TfrmSearch::TSide &side, std::vector<TListRow> rows, const QString &found)
{
    const int n = int(rows.size());
    side.lblResult->SetCaption(n == 0 ? NotFound : found);
    side.lblCurPageInfo->SetCaption(
        QStringLiteral(u"当前第%1页,共搜索到%2个").arg(side.PageNumber).arg(n));
    side.lblPrevPage->setEnabled(side.PageNumber > 1);
    side.lblNextPage->setEnabled(n > TfrmSearch::PageSize - 1);
    side.Results->Rows.Reset(std::move(rows));
}

TListRow ResultRow(qint64 id, const QString &text, const QString &subText, const QImage &face,
                   bool grey)
{
    TListRow row;
    row.Key = {0, id};
    // A name or signature from the server may hold line breaks: the row
    // shows one line of each.
    row.Text = TVTRowPainter::OneLine(text);
    row.SubText = TVTRowPainter::OneLine(subText);
    row.Face = face;
    row.Grey = grey;
    row.Height = TSearchResultView::RowHeight;
    return row;
}

QImage PackageImage(const QString &name)
{
    const TBitmapPtr image = ResourceManager().GetImageByName(name);
    return image ? *image : QImage();
}

} // namespace

QStringList SearchProvinces()
{
    return QStringLiteral(u"安徽省,北京,福建省,甘肃省,广东省,广西壮族自治区,贵州省,海南省,河北省,"
                          u"河南省,黑龙江省,湖北省,湖南省,吉林省,江苏省,江西省,辽宁省,"
                          u"内蒙古自治区,宁夏回族自治区,青海省,山东省,山西省,陕西省,上海,四川省,"
                          u"天津,西藏自治区,新疆维吾尔自治区,云南省,浙江省,重庆,香港,澳门,台湾")
        .split(u',');
}

TfrmSearch::TfrmSearch(TClientSession &session) : FSession(session)
{
    setObjectName(QStringLiteral("frmSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"查找添加"));
    SetDesignClientSize(506, 381);

    pgctrlClient = new TVTPageControl(this);
    pgctrlClient->setObjectName(QStringLiteral("pgctrlClient"));
    placeDesignChild(pgctrlClient, 6, 6, 494, 336);
    tsContacts = new TVTTabSheet();
    tsContacts->SetCaption(QStringLiteral(u"查找联系人"));
    tsContacts->SetPageControl(pgctrlClient);
    tsGroups = new TVTTabSheet();
    tsGroups->SetCaption(QStringLiteral(u"查找群组"));
    tsGroups->SetPageControl(pgctrlClient);
    pgctrlClient->OnChange = [this](QObject *) { SetButtonCaption(); };

    Users = NewSide(tsContacts, "pgctrlContacts", "zvSearchResults", QStringLiteral(u"添加联系人"),
                    130, true);
    Users.Results->OnStepFace = [this](const TListKey &key, bool selected) {
        TListRow *row = Users.Results->Rows.Row(key);
        return row && StepRowFace(*row, FPeople.value(qint32(key.Id)), selected);
    };
    Groups = NewSide(tsGroups, "pgctrlGroups", "zvGroups", QStringLiteral(u"加入该群"), 120, false);

    // User options.
    TVTTabSheet *userOptions = Users.Pages->GetPage(0);
    pgctrlContacts_SearchParams =
        NewHiddenTabPages(userOptions, "pgctrlContacts_SearchParams", 8, 120, 470, 140);
    edtUserId = ParamEdit(pgctrlContacts_SearchParams, "tsByUserID", "edtUserId",
                          QStringLiteral(u"用户ID:"), true);
    edtUserName = ParamEdit(pgctrlContacts_SearchParams, "tsByUserName", "edtSearchId",
                            QStringLiteral(u"用户名:"), false);
    edtActualName = ParamEdit(pgctrlContacts_SearchParams, "tsByActualName", "edtActualName",
                              QStringLiteral(u"真实姓名:"), false);
    edtNickName = ParamEdit(pgctrlContacts_SearchParams, "tsByNickName", "edtNickName",
                            QStringLiteral(u"用户昵称:"), false);
    TVTTabSheet *where = NewPage(pgctrlContacts_SearchParams, "tsByWhere");
    cbProvinces =
        ConditionCombo(where, "cbProvinces", QStringLiteral(u"省份:"), SearchProvinces(), 4, 4);
    cbCitys = ConditionCombo(where, "cbCitys", QStringLiteral(u"城市:"), {}, 170, 4);
    cbSex = ConditionCombo(where, "cbSex", QStringLiteral(u"性别:"),
                           {QStringLiteral(u"男"), QStringLiteral(u"女")}, 4, 34);
    cbAge = ConditionCombo(
        where, "cbAge", QStringLiteral(u"年龄:"),
        QStringLiteral(u"0-18岁,19-24岁,25-30岁,31-40岁,41-50岁,50岁以上").split(u','), 170, 34);
    chkOnline = new TVTCheckBox(where);
    chkOnline->setObjectName(QStringLiteral("chkOnline"));
    chkOnline->SetCaption(QStringLiteral(u"在线"));
    chkOnline->SetChecked(true);
    placeDesignChild(chkOnline, 4, 66, 80, 20);

    const auto userCriterion = [this](int page) {
        return [this, page] { pgctrlContacts_SearchParams->SetActivePageIndex(page); };
    };
    btnByUserName = Criterion(userOptions, "btnByUserName", QStringLiteral(u"按用户名查找"), 90, 20,
                              userCriterion(1));
    btnByNickName = Criterion(userOptions, "btnByNickName", QStringLiteral(u"按昵称查找"), 90, 46,
                              userCriterion(3));
    btnByActualName = Criterion(userOptions, "btnByActualName", QStringLiteral(u"按真实姓名查找"),
                                90, 72, userCriterion(2));
    btnByUserID = Criterion(userOptions, "btnByUserID", QStringLiteral(u"按用户ID查找"), 250, 20,
                            userCriterion(0));
    btnByWhere = Criterion(userOptions, "btnByWhere", QStringLiteral(u"按条件查找"), 250, 46,
                           userCriterion(4));
    btnByUserID->setVisible(false);
    btnByWhere->setVisible(false);
    btnByUserName->SetChecked(true);
    pgctrlContacts_SearchParams->SetActivePageIndex(1);

    // Group options.
    TVTTabSheet *groupOptions = Groups.Pages->GetPage(0);
    pgctrlGroups_SearchParams =
        NewHiddenTabPages(groupOptions, "pgctrlGroups_SearchParams", 8, 120, 470, 60);
    edtGroupId = ParamEdit(pgctrlGroups_SearchParams, "tsByGroupID", "edtGroupId",
                           QStringLiteral(u"群组ID:"), true);
    edtGroupName = ParamEdit(pgctrlGroups_SearchParams, "tsByGroupName", "edtGroupName",
                             QStringLiteral(u"群组名称:"), false);
    const auto groupCriterion = [this](int page) {
        return [this, page] {
            pgctrlGroups_SearchParams->setVisible(page >= 0);
            if (page >= 0)
                pgctrlGroups_SearchParams->SetActivePageIndex(page);
        };
    };
    btnByGroupID = Criterion(groupOptions, "btnByGroupID", QStringLiteral(u"按群组ID查找"), 90, 20,
                             groupCriterion(0));
    btnByGroupName = Criterion(groupOptions, "btnByGroupName", QStringLiteral(u"按群名称查找"), 90,
                               46, groupCriterion(1));
    btnByRandom = Criterion(groupOptions, "btnByRandom", QStringLiteral(u"随便看看"), 90, 72,
                            groupCriterion(-1));
    btnByGroupID->SetChecked(true);

    btnSearch = NewButton(this, "btnSearch", QStringLiteral(u"查找"), 340, 350);
    btnSearch->OnClick = [this](QObject *) { btnSearchClick(); };
    btnCancel = NewButton(this, "btnCancel", QStringLiteral(u"取消"), 424, 350);
    btnCancel->OnClick = [this](QObject *) { close(); };
    lblOnlyFindMeById = new TVTLinkLabel(this);
    lblOnlyFindMeById->setObjectName(QStringLiteral("lblOnlyFindMeById"));
    lblOnlyFindMeById->SetCaption(QStringLiteral(u"您当前设置了只能通过帐号查找到自己"));
    lblOnlyFindMeById->SetAutoOpen(false);
    placeDesignChild(lblOnlyFindMeById, 8, 354, 240, 20);
    lblOnlyFindMeById->OnClick = [](QObject *) {
        if (TDialogWizard *wizard = DialogWizard())
            wizard->OpenUserProfileForm(QStringLiteral("joinsetting"));
    };
    UpdateOnlyFindMe();
    tmOnlyFindMe.setInterval(500);
    connect(&tmOnlyFindMe, &QTimer::timeout, this, [this] { UpdateOnlyFindMe(); });
    tmOnlyFindMe.start();

    connect(&FSession, &TClientSession::SearchUsersAnswered, this, [this] { ShowUserResults(); });
    connect(&FSession, &TClientSession::SearchGroupsAnswered, this, [this] { ShowGroupResults(); });
    const auto repaint = [this] { Users.Results->Redraw(); };
    connect(&FSession, &TClientSession::PresenceChanged, this, repaint);
    connect(&FSession, &TClientSession::OtherUsersChanged, this, repaint);
    // A face that arrives or changes shows at once; a presence change
    // greys or colours it.
    const auto faces = [this] {
        Guarded(Site("TfrmSearch.OnClient_OtherUserFaceChangedExecute"), [&] { RefreshFaces(); });
    };
    connect(&FSession, &TClientSession::PresenceChanged, this, faces);
    connect(&FSession, &TClientSession::FaceChanged, this, faces);
}

TfrmSearch::TSide TfrmSearch::NewSide(TVTTabSheet *tab, const char *pages, const char *results,
                                      const QString &link, int linksFromRight, bool users)
{
    TSide side;
    side.Pages = NewHiddenTabPages(tab, pages, 0, 0, 494, 306);
    TVTTabSheet *options = NewPage(side.Pages, "tsSearchOptions");
    NewPackagePicture(options, "imgBox",
                      users ? "SearchForm\\SearchContacts.png" : "SearchForm\\SearchGroups.png", 12,
                      12, 64);
    TVTTabSheet *found = NewPage(side.Pages, "tsSearchResult");
    side.lblResult = NewCaption(found, "lblSearchResult", QString(), 8, 4, 300);
    side.Results = new TSearchResultView(found, link, linksFromRight);
    side.Results->setObjectName(QLatin1String(results));
    side.Results->ShowId = users;
    placeDesignChild(side.Results, 8, 26, 476, 250);
    side.lblCurPageInfo =
        NewCaption(found, "lblCurPageInfo", QStringLiteral(u"当前第1页"), 8, 282, 240);
    const auto pageLink = [found](const char *name, const QString &caption, int x,
                                  std::function<void()> click) {
        auto *label = new TVTLinkLabel(found);
        label->setObjectName(QLatin1String(name));
        label->SetCaption(caption);
        label->SetAutoOpen(false);
        placeDesignChild(label, x, 282, 50, 20);
        label->OnClick = [click = std::move(click)](QObject *) { click(); };
        return label;
    };
    side.lblPrevPage =
        pageLink("lblPrevPage", QStringLiteral(u"上一页"), 370, [this, users] { PrevPage(users); });
    side.lblNextPage =
        pageLink("lblNextPage", QStringLiteral(u"下一页"), 430, [this, users] { NextPage(users); });
    if (users)
        side.Results->OnLink = [this](qint64 id, int link) { UserLink(qint32(id), link); };
    else
        side.Results->OnLink = [this](qint64 id, int link) { GroupLink(qint32(id), link); };
    return side;
}

bool TfrmSearch::UsersSide() const
{
    return pgctrlClient->GetActivePageIndex() == 0;
}

void TfrmSearch::ShowSide(bool users)
{
    pgctrlClient->SetActivePageIndex(users ? 0 : 1);
    SetButtonCaption();
}

void TfrmSearch::SetButtonCaption()
{
    const TSide &side = UsersSide() ? Users : Groups;
    btnSearch->SetCaption(side.Pages->GetActivePageIndex() == 0 ? QStringLiteral(u"查找")
                                                                : QStringLiteral(u"返回"));
}

void TfrmSearch::UpdateOnlyFindMe()
{
    lblOnlyFindMeById->setVisible(OwnOnlyFoundById(FSession));
}

void TfrmSearch::changeEvent(QEvent *event)
{
    TVTToolForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateOnlyFindMe();
}

bool TfrmSearch::Validate()
{
    struct TCheck {
        TVTRadioButton *Criterion;
        TVTEdit *Edit;
        const char16_t *Message;
    };
    const TCheck checks[] = {
        {btnByUserID, edtUserId, u"请输入您要查找的用户ID！"},
        {btnByUserName, edtUserName, u"请输入您要查找的用户名！"},
        {btnByActualName, edtActualName, u"请输入您要查找的真实姓名！"},
        {btnByNickName, edtNickName, u"请输入您要查找的用户昵称！"},
        {btnByGroupID, edtGroupId, u"请输入您要查找的群组ID！"},
        {btnByGroupName, edtGroupName, u"请输入您要查找的群组名称！"},
    };
    const bool users = UsersSide();
    for (const TCheck &check : checks) {
        const bool userCheck = check.Edit != edtGroupId && check.Edit != edtGroupName;
        if (userCheck != users || !check.Criterion->Checked() ||
            !check.Edit->Text().trimmed().isEmpty())
            continue;
        ShellPrompts().Warning(QString::fromUtf16(check.Message));
        check.Edit->setFocus();
        return false;
    }
    return true;
}

void TfrmSearch::btnSearchClick()
{
    Guarded(Site("TfrmSearch.btnSearchClick"), [&] {
        const bool users = UsersSide();
        TSide &side = users ? Users : Groups;
        if (side.Pages->GetActivePageIndex() == 1) {
            side.Pages->SetActivePageIndex(0);
            side.Results->Rows.Reset({});
            side.PageNumber = 1;
            SetButtonCaption();
            return;
        }
        if (!Validate())
            return;
        side.Pages->SetActivePageIndex(1);
        SetButtonCaption();
        users ? SearchUsers() : SearchGroups();
    });
}

TUserSearchRequest TfrmSearch::UserRequest() const
{
    TUserCriterion criterion = TUserCriterion::ByUserName;
    QString text = edtUserName->Text();
    if (btnByUserID->Checked())
        criterion = TUserCriterion::ByUserId, text = edtUserId->Text();
    else if (btnByActualName->Checked())
        criterion = TUserCriterion::ByActualName, text = edtActualName->Text();
    else if (btnByNickName->Checked())
        criterion = TUserCriterion::ByNickName, text = edtNickName->Text();
    else if (btnByWhere->Checked())
        criterion = TUserCriterion::ByWhere;
    const TUserConditions conditions{cbProvinces->ItemIndex(), cbCitys->ItemIndex(),
                                     cbSex->ItemIndex(), cbAge->ItemIndex(), chkOnline->Checked()};
    return BuildUserSearch(criterion, text, conditions, Users.PageNumber);
}

TGroupSearchRequest TfrmSearch::GroupRequest() const
{
    if (btnByGroupID->Checked())
        return BuildGroupSearch(TGroupCriterion::ByGroupId, edtGroupId->Text(), Groups.PageNumber);
    if (btnByGroupName->Checked())
        return BuildGroupSearch(TGroupCriterion::ByGroupName, edtGroupName->Text(),
                                Groups.PageNumber);
    return BuildGroupSearch(TGroupCriterion::Browse, QString(), Groups.PageNumber);
}

void TfrmSearch::SearchUsers()
{
    Users.lblResult->SetCaption(Searching);
    RequestUserSearch(FSession, UserRequest());
}

void TfrmSearch::SearchGroups()
{
    Groups.lblResult->SetCaption(Searching);
    RequestGroupSearch(FSession, GroupRequest());
}

void TfrmSearch::NextPage(bool users)
{
    Guarded(Site("TfrmSearch.lblNextPageClick"), [&] {
        TSide &side = users ? Users : Groups;
        if (side.Results->Rows.Count() <= PageSize - 1)
            return;
        ++side.PageNumber;
        side.lblPrevPage->setEnabled(false);
        side.lblNextPage->setEnabled(false);
        users ? SearchUsers() : SearchGroups();
    });
}

void TfrmSearch::PrevPage(bool users)
{
    Guarded(Site("TfrmSearch.lblPrevPageClick"), [&] {
        TSide &side = users ? Users : Groups;
        if (side.PageNumber <= 1)
            return;
        --side.PageNumber;
        side.lblPrevPage->setEnabled(false);
        side.lblNextPage->setEnabled(false);
        users ? SearchUsers() : SearchGroups();
    });
}

// The manager's current page, whatever the answer's code: a failed search
// leaves the previous page in place.
void TfrmSearch::ShowUserResults()
{
    Guarded(Site("TfrmSearch.OnClient_SearchUsers_ResultExecute"), [&] {
        std::vector<TListRow> rows;
        FPeople.clear();
        for (const std::shared_ptr<TContact> &user : LastUserResults(FSession)) {
            rows.push_back(ResultRow(user->UserId, user->GetShowName(false), user->Signature,
                                     QImage(), false));
            SetRowFace(rows.back(), user, DesktopOnline(user->LoginStatus), user->Sex, true);
            FPeople.insert(user->UserId, user);
        }
        ShowResultRows(Users, std::move(rows), QStringLiteral(u"以下是查找到的联系人:"));
    });
}

void TfrmSearch::RefreshFaces()
{
    std::vector<TListKey> keys;
    for (const std::shared_ptr<TContact> &user : LastUserResults(FSession))
        if (TListRow *row = Users.Results->Rows.Row({0, user->UserId})) {
            SetRowFace(*row, user, DesktopOnline(user->LoginStatus), user->Sex, true);
            keys.push_back(row->Key);
        }
    Users.Results->Rows.RowsChanged(keys);
}

void TfrmSearch::ShowGroupResults()
{
    Guarded(Site("TfrmSearch.OnClient_SearchGroups_ResultExecute"), [&] {
        std::vector<TListRow> rows;
        const QImage picture = PackageImage(QStringLiteral("GroupImages\\group_large.png"));
        for (const std::shared_ptr<TGroup> &group : LastGroupResults(FSession))
            rows.push_back(ResultRow(
                group->GroupId, QStringLiteral("%1(%2)").arg(group->GroupName).arg(group->GroupId),
                group->Introduction, picture, false));
        ShowResultRows(Groups, std::move(rows), QStringLiteral(u"以下是查找到的群组:"));
    });
}

void TfrmSearch::UserLink(qint32 userId, int link)
{
    Guarded(Site("TfrmSearch.zvContactsClickZone"), [&] {
        TDialogWizard *wizard = DialogWizard();
        const bool own = userId == FSession.CurrentUserId();
        if (link != 1) {
            if (!wizard)
                return;
            if (own)
                wizard->OpenUserProfileForm(QString());
            else
                wizard->OpenViewContactForm(userId, QString());
            return;
        }
        if (own) {
            ShellPrompts().Warning(QStringLiteral(u"不能添加自己为联系人！"));
            return;
        }
        if (IsContactOf(FSession, userId)) {
            const TOtherUserPtr user = FindProfileUser(FSession, userId);
            ShellPrompts().Warning((user ? user->GetShowName(false) : QString::number(userId)) +
                                   QStringLiteral(u"已经是您的联系人！"));
            return;
        }
        if (wizard)
            wizard->OpenAddContactForm(userId);
    });
}

void TfrmSearch::GroupLink(qint32 groupId, int link)
{
    Guarded(Site("TfrmSearch.zvGroupsClickZone"), [&] {
        TDialogWizard *wizard = DialogWizard();
        // A group's row opens nothing itself, unlike a user's: only its links.
        if (!wizard || link < 0)
            return;
        if (link == 0) {
            wizard->OpenViewGroupForm(groupId);
            return;
        }
        std::shared_ptr<TGroup> result;
        for (const std::shared_ptr<TGroup> &group : LastGroupResults(FSession))
            if (group->GroupId == groupId)
                result = group;
        if (IsGroupMemberOf(FSession, groupId)) {
            ShellPrompts().Warning(QStringLiteral(u"您已是群 ") +
                                   (result ? result->GroupName : QString::number(groupId)) +
                                   QStringLiteral(u" 的成员！"));
            return;
        }
        if (result)
            wizard->OpenJoinGroupForm(result);
    });
}

TfrmSearch *SearchForm()
{
    return Instance().data();
}

void OpenSearchForm(TClientSession &session, qint32 StartPage, qint32)
{
    Guarded(Site("OpenSearchForm"), [&] {
        QPointer<TfrmSearch> &form = Instance();
        if (!form) {
            form = new TfrmSearch(session);
            CentreOnScreen(form);
            // Only the first show picks the side.
            form->ShowSide(StartPage == 0);
        }
        BringWindowForward(form);
    });
}

void CloseSearchForm()
{
    Guarded(Site("CloseSearchForm"), [&] {
        // Freed as the registries free theirs (at once unless a nested loop
        // runs): a closed window must not take the next answer.
        if (TfrmSearch *form = std::exchange(Instance(), nullptr).data()) {
            FreeWindow(form);
        }
    });
}
