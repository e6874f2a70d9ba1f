// The items of the module's menus, in order. An unnamed item is named after
// its action ("acAbout" gives "miAbout").
#include "MainDM_Menus.h"

namespace
{

using E = TMenuEntry;

const E Sep{"", "-"};

E Item(const char *action)
{
    return E{"", action};
}
E Named(const char *item, const char *action)
{
    return E{item, action};
}
E SubMenu(const char16_t *caption, std::vector<E> items)
{
    return E{"", "", caption, items};
}

std::vector<E> Statuses(bool named)
{
    if (!named)
        return {Item("acStatusOnline"), Item("acStatusLeave"), Item("acStatusBusy"),
                Item("acStatusQuiet"),  Item("acStatusHide"),  Item("acStatusOffline")};
    return {Named("miOnline", "acStatusOnline"), Named("miLeave", "acStatusLeave"),
            Named("miBusy", "acStatusBusy"),     Named("miQuiet", "acStatusQuiet"),
            Named("miHide", "acStatusHide"),     Named("miOffline", "acStatusOffline")};
}

std::vector<E> Concat(std::vector<E> head, const std::vector<E> &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

E FaceMenu()
{
    return SubMenu(u"头像显示", {Item("acShowLargeFace"), Item("acShowSmallFace")});
}
E ContactSortMenu()
{
    return SubMenu(u"列表排序",
                   {Item("acSortByDefault"), Item("acSortByUserId"), Item("acSortByShowName")});
}
E WebAppImageMenu()
{
    return SubMenu(u"图标显示", {Item("acLargeWebAppImage"), Item("acSmallWebAppImage")});
}

std::vector<E> GroupHints()
{
    return {Item("acGroupMsgHintSetting_AutoOpen"), Item("acGroupMsgHintSetting_PointOut"),
            Item("acGroupMsgHintSetting_NoHint")};
}
std::vector<E> RoomHints()
{
    return {Item("acRoomMsgHintSetting_AutoOpen"), Item("acRoomMsgHintSetting_PointOut"),
            Item("acRoomMsgHintSetting_NoHint")};
}

std::vector<TMenuDefinition> Build()
{
    return {
        {"ppmTrayIcon",
         Concat(Statuses(true),
                {Named("miTrayIcon_Line1", "-"), Named("miClosingVolume", "acClosingVolume"),
                 Named("miOpenMainForm", "acOpenMainForm"), Named("miTrayIcon_Line2", "-"),
                 Named("miLogout", "acLogout"), Named("miExitApp", "acExitApp")})},
        {"ppmSystem",
         {Named("miHomePage", "acHomePage"), Named("miBBS", "acBBS"),
          Named("miBugReport", "acBugReport"), E{"miSoftUpdate", "acSoftUpdate", u"软件升级"},
          Named("miAbout", "acAbout")}},
        {"ppmUser",
         Concat(Statuses(false), {Sep, Item("acUserProfile"), Item("acChangePassword"),
                                  Item("acUserRoot"), Sep, Item("acLogout"), Item("acExitApp")})},
        {"ppmContacts_Client",
         {Item("acMultiSendMessage"), Sep, FaceMenu(), ContactSortMenu(),
          Item("acNameShow_ShowUserId"), Sep, Item("acAddContactGroup"), Sep,
          Named("miShowStrangerGroup2", "acShowStrangerGroup"),
          Named("miShowBlackListGroup2", "acShowBlackListGroup"), Sep, Item("acAddContact")}},
        {"ppmContacts_Level0",
         {Named("miMultiSendMessage", "acMultiSendMessage"), Named("miContacts_Level0_Line3", "-"),
          FaceMenu(), ContactSortMenu(), Item("acNameShow_ShowUserId"), Sep,
          Named("miAddContactGroup", "acAddContactGroup"),
          Named("miRemoveContactgroup", "acRemoveContactGroup"),
          Named("miChangeContactGroupName", "acChangeContactGroupName"),
          Named("miContacts_Level0_Line1", "-"),
          Named("miShowStrangerGroup", "acShowStrangerGroup"),
          Named("miShowBlackListGroup", "acShowBlackListGroup"),
          Named("miContacts_Level0_Line2", "-"),
          Named("miHideWhenOnline_ContactGroup", "acHideWhenOnline_ContactGroup"),
          Named("miOnlineWhenHide_ContactGroup", "acOnlineWhenHide_ContactGroup"),
          Named("miNoMessage_ContactGroup", "acNoMessage_ContactGroup"),
          Named("miRemindMeWhenLogin_ContactGroup", "acRemindMeWhenLogin_ContactGroup")}},
        {"ppmContacts_Level1",
         {Named("miSendMessage", "acSendMessage"), Item("acSendSMS"),
          Named("miSendFile", "acSendFile"), Named("miSendDirectory", "acSendDirectory"),
          Named("miContacts_Level1_Line0", "-"), E{"miMoveContactTo", "", u"移动联系人至", {}},
          Named("miMoveToBlackList", "acMoveToBlackList"),
          Named("miRemoveContact", "acRemoveContact"),
          Named("miChangeRemarkName", "acChangeRemarkName"), Named("miContacts_Level1_Line1", "-"),
          Named("miHideWhenOnline", "acHideWhenOnline"),
          Named("miOnlineWhenHide", "acOnlineWhenHide"), Named("miNoMessage", "acNoMessage"),
          Named("miRemindMeWhenLogin", "acRemindMeWhenLogin"),
          Named("miContacts_Level1_Line2", "-"), Named("miViewChatLogs", "acViewChatLogs"),
          Named("miViewContactInfo", "acViewContactInfo")}},
        {"ppmGroups_Level0",
         {SubMenu(u"图标显示", {Named("miShowLargeGroupImage", "acShowLargeGroupImage"),
                                Named("miShowSmallGroupImage", "acShowSmallGroupImage")}),
          SubMenu(u"列表排序", {Named("miSortByGroupId", "acSortByGroupId"),
                                Named("miSortByGroupName", "acSortByGroupName")}),
          Sep, Item("acSearchGroups"), Item("acAddGroup")}},
        {"ppmGroups_Level1", Concat(Concat({Item("acSendGroupMessage"), Sep,
                                            Named("miViewOrModifyGroupInfo", "acViewGroupInfo"),
                                            Named("miGroupSettings", "acGroupSettings"), Sep},
                                           GroupHints()),
                                    {Sep, Item("acChangeGroupOwner"), Item("acRemoveGroup"),
                                     Item("acExitGroup"), Item("acViewGroupChatLogs")})},
        {"ppmDepartName",
         {Item("acMultiSendMessage_DepartName"), Item("acMultiSendSMS_DepartName"),
          Item("acMultiSendFiles_DepartName"), Item("acMultiSendDirectory_DepartName"),
          Named("miDepart_Level0_Line1", "-"), Item("acChangeLinkDepart")}},
        {"ppmDepartUser",
         {Item("acSendMessage_DepartUser"), Item("acSendSMS_DepartUser"),
          Item("acSendFile_DepartUser"), Item("acSendDirectory_DepartUser"), Sep,
          Item("acAddToContacts_DepartUser"), Item("acAddToAddressList_DepartUser"), Sep,
          Item("acViewChatLogs_DepartUser"), Item("acViewContactInfo_DepartUser")}},
        {"ppmDepartUserIsMe", {Item("acSendSMS_DepartUser"), Item("acOpenUserProfile_DepartUser")}},
        {"ppmWebApps_Level0",
         {WebAppImageMenu(), Item("acShowWebAppURL"), Named("miWebApps_Level0_Line0", "-"),
          Item("acAddWebApp")}},
        {"ppmWebApps_Level1",
         {WebAppImageMenu(), Item("acShowWebAppURL"), Sep, Item("acOpenWebApp"),
          Item("acRemoveWebApp"), Item("acWebAppSetting"), Item("acModifyWebApp"),
          Item("acViewWebApp")}},
        {"ppmWebApps_Client",
         {WebAppImageMenu(), Item("acShowWebAppURL"), Named("miWebApps_Client_Line0", "-"),
          Item("acAddWebApp")}},
        {"ppmWebVisitors_Level0",
         {Item("acSendWebVisitorMessage"), Item("acRemoveWebVisitor"), Sep,
          Item("acChangeWebVisitorRemarkName"), Item("acCopyWebVisitorIPAddr")}},
        {"ppmGroups_Rooms_Level1",
         Concat(Concat({Item("acSendRoomMessage"), Sep,
                        Named("miViewOrModifyRoomInfo", "acViewRoomInfo"), Item("acRoomSettings"),
                        Sep},
                       RoomHints()),
                {Sep, Item("acRemoveRoom"), Item("acExitRoom"), Item("acViewRoomChatLogs")})},
        {"ppmRecentItems_Contact",
         {Named("miSendMessage_RecentItems", "acSendMessage"), Item("acSendSMS"),
          Named("miSendFile_RecentItems", "acSendFile"),
          Named("miSendDirectory_RecentItems", "acSendDirectory"),
          Named("miRecentItems_Contact_Line0", "-"), Item("acRemoveRecentItem"),
          Item("acRemoveAllRecentItems"),
          Named("miMoveToBlackList_RecentItems", "acMoveToBlackList"),
          Named("miChangeRemarkName_RecentItems", "acChangeRemarkName"),
          Named("miRecentItems_Contact_Line1", "-"),
          Named("miHideWhenOnline_RecentItems", "acHideWhenOnline"),
          Named("miOnlineWhenHide_RecentItems", "acOnlineWhenHide"),
          Named("miNoMessage_RecentItems", "acNoMessage"),
          Named("miRemindMeWhenLogin_RecentItems", "acRemindMeWhenLogin"),
          Named("miRecentItems_Contact_Line2", "-"),
          Named("miViewChatLogs_RecentItems", "acViewChatLogs"),
          Named("miViewContactInfo_RecentItems", "acViewContactInfo")}},
        {"ppmRecentItems_Group",
         Concat(Concat({Item("acSendGroupMessage"), Sep, Item("acRemoveRecentItem"),
                        Item("acRemoveAllRecentItems"),
                        Named("miViewOrModifyGroupInfo2", "acViewGroupInfo"),
                        Item("acGroupSettings"), Sep},
                       GroupHints()),
                {Sep, Item("acChangeGroupOwner"), Item("acRemoveGroup"), Item("acExitGroup"),
                 Item("acViewGroupChatLogs")})},
        {"ppmRecentItems_Room",
         Concat(Concat({Item("acSendRoomMessage"), Sep, Item("acRemoveRecentItem"),
                        Item("acRemoveAllRecentItems"),
                        Named("miViewOrModifyRoomInfo2", "acViewRoomInfo"), Item("acRoomSettings"),
                        Sep},
                       RoomHints()),
                {Sep, Item("acChangeRoomOwner"), Item("acRemoveRoom"), Item("acExitRoom"),
                 Item("acViewRoomChatLogs")})},
        {"ppmAddressList_Client",
         {Item("acAddressList_AddCategory"), Item("acAddressList_AddItem")}},
        {"ppmAddressList_Category",
         {Item("acAddressList_AddCategory"), Item("acAddressList_AddSubCategory"),
          Item("acAddressList_AddItem"), Named("miAddressList_Category_Line0", "-"),
          Item("acAddressList_ModifyCategory"), Item("acAddressList_RemoveCategory")}},
        {"ppmAddressList_Item",
         {Item("acAddressList_SendSMS"), Sep, Item("acAddressList_MoveToCategory"),
          Item("acAddressList_RemoveItem"), Named("miAddressList_Item_Line0", "-"),
          Item("acAddressList_ViewChatLogs"), E{"", "acAddressList_ModifyItem", u"查看资料"}}},
        {"ppmSysMsg",
         {Named("miRemoveSysMsg", "acRemoveSysMsg"),
          Named("miClearSysMsgs", "acRemoveAllSysMsgs")}},
    };
}

} // namespace

const std::vector<TMenuDefinition> &DataModuleMenuDefinitions()
{
    static const std::vector<TMenuDefinition> definitions = Build();
    return definitions;
}
