#include "MainDM_ActionList.h"

#include <QString>

namespace
{

constexpr const char16_t *System = u"系统菜单";
constexpr const char16_t *User = u"用户菜单";
constexpr const char16_t *Tray = u"托盘菜单";
constexpr const char16_t *ContactGroups = u"联系人分组菜单";
constexpr const char16_t *Contacts = u"联系人菜单";
constexpr const char16_t *Departs = u"组织机构分组菜单";
constexpr const char16_t *DepartUsers = u"组织机构人员菜单";
constexpr const char16_t *Groups = u"群组菜单";
constexpr const char16_t *Rooms = u"讨论组菜单";
constexpr const char16_t *WebApps = u"应用中心菜单";
constexpr const char16_t *WebVisitors = u"在线客服";
constexpr const char16_t *AddressList = u"通讯录菜单";
constexpr const char16_t *RecentItems = u"最近联系";
constexpr const char16_t *SysMsgs = u"系统消息";

constexpr TDataModuleActionDef Defs[] = {
    {"acHomePage", u"官方网站", System},
    {"acBBS", u"官网论坛", System},
    {"acBugReport", u"反馈问题", System},
    {"acSoftUpdate", u"升级更新", System},
    {"acAbout", u"关于软件", System},

    {"acStatusOnline", u"我在线上", User, 1},
    {"acStatusLeave", u"离开", User, 2},
    {"acStatusBusy", u"忙碌", User, 3},
    {"acStatusQuiet", u"请勿打扰", User, 4},
    {"acStatusHide", u"隐身", User, 5},
    {"acStatusOffline", u"离线", User, 0},
    {"acClosingVolume", u"关闭所有声音", User},
    {"acUserProfile", u"我的资料", User},
    {"acConfig", u"系统设置", User},
    {"acChangePassword", u"更改密码", User},
    {"acUserRoot", u"个人文件夹", User},
    {"acLogout", u"注销", User},
    {"acExitApp", u"退出", User},

    {"acOpenMainForm", u"打开主面板", Tray},

    {"acAddContactGroup", u"添加分组", ContactGroups},
    {"acRemoveContactGroup", u"删除该组", ContactGroups},
    {"acChangeContactGroupName", u"重命名", ContactGroups},
    {"acShowStrangerGroup", u"显示陌生人分组", ContactGroups},
    {"acShowBlackListGroup", u"显示黑名单分组", ContactGroups},
    {"acHideWhenOnline_ContactGroup", u"在线对该组隐身", ContactGroups},
    {"acOnlineWhenHide_ContactGroup", u"隐藏对该组可见", ContactGroups},
    {"acNoMessage_ContactGroup", u"屏蔽该组消息", ContactGroups},
    {"acRemindMeWhenLogin_ContactGroup", u"该组上线提醒", ContactGroups},
    {"acAddContact", u"添加联系人", ContactGroups},
    {"acShowLargeFace", u"大头像", ContactGroups},
    {"acShowSmallFace", u"小头像", ContactGroups},
    {"acNameShow_ShowUserId", u"显示帐号", ContactGroups},
    {"acSortByDefault", u"默认排序", ContactGroups},
    {"acSortByUserId", u"按账号排序", ContactGroups},
    {"acSortByShowName", u"按名称排序", ContactGroups},
    {"acMultiSendMessage", u"群发即时消息", ContactGroups},
    {"acMultiSendSMS", u"群发短信", ContactGroups},
    {"acMultiSendFiles", u"群发文件", ContactGroups},
    {"acMultiSendDirectory", u"群发文件夹", ContactGroups},

    {"acSendMessage", u"发送即时消息", Contacts},
    {"acSendSMS", u"发送短信", Contacts},
    {"acSendFile", u"发送文件", Contacts},
    {"acMoveContactTo", u"移动联系人至", Contacts},
    {"acMoveToBlackList", u"移到黑名单", Contacts},
    {"acChangeRemarkName", u"修改备注名", Contacts},
    {"acRemoveContact", u"删除联系人", Contacts},
    {"acViewContactInfo", u"查看资料", Contacts},
    {"acViewChatLogs", u"查看聊天记录", Contacts},
    {"acHideWhenOnline", u"在线对其隐身", Contacts},
    {"acOnlineWhenHide", u"隐身对其可见", Contacts},
    {"acNoMessage", u"屏蔽消息", Contacts},
    {"acRemindMeWhenLogin", u"上线提醒", Contacts},
    {"acSendDirectory", u"发送文件夹", Contacts},

    {"acMultiSendMessage_DepartName", u"群发即时消息", Departs},
    {"acMultiSendSMS_DepartName", u"群发短信", Departs},
    {"acMultiSendFiles_DepartName", u"群发文件", Departs},
    {"acMultiSendDirectory_DepartName", u"群发文件夹", Departs},
    {"acChangeLinkDepart", u"在“我的部门”中显示", Departs},

    {"acSendMessage_DepartUser", u"发送即时消息", DepartUsers},
    {"acSendSMS_DepartUser", u"发送短信", DepartUsers},
    {"acSendFile_DepartUser", u"发送文件", DepartUsers},
    {"acSendDirectory_DepartUser", u"发送文件夹", DepartUsers},
    {"acViewChatLogs_DepartUser", u"查看聊天记录", DepartUsers},
    {"acViewContactInfo_DepartUser", u"查看资料", DepartUsers},
    {"acOpenUserProfile_DepartUser", u"打开我的资料", DepartUsers},
    {"acAddToContacts_DepartUser", u"添加为联系人", DepartUsers},
    {"acAddToAddressList_DepartUser", u"添加到通讯录", DepartUsers},

    {"acAddGroup", u"创建群组", Groups},
    {"acRemoveGroup", u"解散群组", Groups},
    {"acExitGroup", u"退出该群", Groups},
    {"acSendGroupMessage", u"发送即时消息", Groups},
    {"acViewGroupInfo", u"查看群资料", Groups},
    {"acGroupSettings", u"修改群设置", Groups},
    {"acChangeGroupOwner", u"转让群组", Groups},
    {"acViewGroupChatLogs", u"查看聊天记录", Groups},
    {"acGroupMsgHintSetting_AutoOpen", u"自动弹出消息", Groups},
    {"acGroupMsgHintSetting_PointOut", u"提示消息并显示数目", Groups},
    {"acGroupMsgHintSetting_NoHint", u"不提示只显示消息数目", Groups},
    {"acSearchGroups", u"查找添加群组", Groups},
    {"acShowLargeGroupImage", u"大图标", Groups},
    {"acShowSmallGroupImage", u"小图标", Groups},
    {"acSortByGroupName", u"按名称排序", Groups},
    {"acSortByGroupId", u"按ID排序", Groups},

    {"acAddRoom", u"创建讨论组", Rooms},
    {"acExitRoom", u"退出讨论组", Rooms},
    {"acRemoveRoom", u"解散讨论组", Rooms},
    {"acSendRoomMessage", u"发送即时消息", Rooms},
    {"acViewRoomInfo", u"查看讨论组资料", Rooms},
    {"acRoomSettings", u"修改讨论组设置", Rooms},
    {"acChangeRoomOwner", u"转让讨论组", Rooms},
    {"acViewRoomChatLogs", u"查看聊天记录", Rooms},
    {"acRoomMsgHintSetting_AutoOpen", u"自动弹出消息", Rooms},
    {"acRoomMsgHintSetting_PointOut", u"提示消息并显示数目", Rooms},
    {"acRoomMsgHintSetting_NoHint", u"不提示只显示消息数目", Rooms},

    {"acLargeWebAppImage", u"大图标", WebApps},
    {"acSmallWebAppImage", u"小图标", WebApps},
    {"acShowWebAppURL", u"显示应用地址", WebApps},
    {"acOpenWebApp", u"打开应用", WebApps},
    {"acViewWebApp", u"查看应用信息", WebApps},
    {"acWebAppSetting", u"设置登录参数", WebApps},
    {"acModifyWebApp", u"查看/修改应用", WebApps},
    {"acRemoveWebApp", u"删除应用", WebApps},
    {"acAddWebApp", u"添加应用", WebApps},

    {"acSendWebVisitorMessage", u"发送即时消息", WebVisitors},
    {"acRemoveWebVisitor", u"删除该访客", WebVisitors},
    {"acChangeWebVisitorRemarkName", u"备注姓名", WebVisitors},
    {"acCopyWebVisitorIPAddr", u"复制IP地址", WebVisitors},

    {"acAddressList_AddCategory", u"添加分组", AddressList},
    {"acAddressList_AddSubCategory", u"添加子分组", AddressList},
    {"acAddressList_ModifyCategory", u"重命名分组", AddressList},
    {"acAddressList_RemoveCategory", u"删除分组", AddressList},
    {"acAddressList_AddItem", u"添加人员", AddressList},
    {"acAddressList_ModifyItem", u"查看/修改资料", AddressList},
    {"acAddressList_RemoveItem", u"删除该项", AddressList},
    {"acAddressList_MoveToCategory", u"移动到分组...", AddressList},
    {"acAddressList_SendSMS", u"发送短信", AddressList},
    {"acAddressList_ViewChatLogs", u"查看聊天记录", AddressList},

    {"acRemoveRecentItem", u"从最近联系中移除", RecentItems},
    {"acRemoveAllRecentItems", u"清空最近联系列表", RecentItems},

    {"acRemoveSysMsg", u"删除", SysMsgs},
    {"acRemoveAllSysMsgs", u"删除全部", SysMsgs},
};

} // namespace

std::span<const TDataModuleActionDef> DataModuleActionDefs()
{
    return Defs;
}

bool ActionNeedsLogin(const char *name)
{
    const QLatin1String wanted(name);
    if (wanted == QLatin1String("acUserProfile") || wanted == QLatin1String("acChangePassword"))
        return true;
    for (const TDataModuleActionDef &def : Defs)
        if (wanted == QLatin1String(def.Name))
            return def.Category != System && def.Category != User && def.Category != Tray;
    return false;
}
