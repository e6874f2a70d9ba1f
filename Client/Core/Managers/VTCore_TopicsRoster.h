#pragma once
// Topics of the roster: contacts and their groups, searches and join
// questions, the recent items and the address list. Names travel as text on
// the bus (matched without regard to case); each constant is its topic
// without the leading Client:On. Fired with event type 0.

namespace Topics
{

// ---- Contacts, after the contact manager holds the change (removals:
// before it frees the record). Data: the contact group id; Value 0.
inline constexpr char AddContactGroup[] = "Client:OnAddContactGroup";
inline constexpr char ChangeContactGroupName[] = "Client:OnChangeContactGroupName";
inline constexpr char ChangeContactGroupSetting[] = "Client:OnChangeContactGroupSetting";
inline constexpr char RemoveContactGroup[] = "Client:OnRemoveContactGroup";
// Data: the contact group id; Value: the user id.
inline constexpr char AddContact[] = "Client:OnAddContact";
// Data: the user id; Value: the new contact group id.
inline constexpr char MoveContact[] = "Client:OnMoveContact";
// Data: the user id; Value 0.
inline constexpr char MoveToBlackList[] = "Client:OnMoveToBlackList";
inline constexpr char ChangeContactRemarkName[] = "Client:OnChangeContactRemarkName";
inline constexpr char ChangeContactSetting[] = "Client:OnChangeContactSetting";
inline constexpr char RemoveContact[] = "Client:OnRemoveContact";

// ---- Searches and join questions.
// Data: the answer's error code; the search manager holds the results.
inline constexpr char SearchUsers_Result[] = "Client:OnSearchUsers_Result";
inline constexpr char SearchGroups_Result[] = "Client:OnSearchGroups_Result";
// Data: the TUserJoinSettingData, valid during the fire; Value 0.
inline constexpr char GetUserJoinSetting[] = "Client:OnGetUserJoinSetting";
// Data: the user id; Value: the answer's "validateresult".
inline constexpr char ValidateUserJoinQuestion[] = "Client:OnValidateUserJoinQuestion";

// ---- Recent items. Data: the item type (1 user, 2 group, 3 room); Value:
// the id. Removal is fired before the manager drops the item.
inline constexpr char AddRecentItem[] = "Client:OnAddRecentItem";
inline constexpr char RemoveRecentItem[] = "Client:OnRemoveRecentItem";

// ---- The address list.
// Data: the new node (TAddrLstNode), valid during the fire; Value 0.
inline constexpr char AddAddrLstCategory[] = "Client:OnAddAddrLstCategory";
inline constexpr char AddAddrLstItem[] = "Client:OnAddAddrLstItem";
// Data: the category or entry id; Value 0.
inline constexpr char ModifyAddrLstCategory[] = "Client:OnModifyAddrLstCategory";
inline constexpr char ModifyAddrLstItem[] = "Client:OnModifyAddrLstItem";
inline constexpr char RemoveAddrLstItem[] = "Client:OnRemoveAddrLstItem";
// Data: the category id; Value: the address of the list of entry nodes it
// held (TAddrLstNodeList), valid during the fire.
inline constexpr char RemoveAddrLstCategory[] = "Client:OnRemoveAddrLstCategory";
// Data: the entry node, already in its new category; Value: the old
// category id.
inline constexpr char ChangeAddrLstItemCategory[] = "Client:OnChangeAddrLstItemCategory";
// Data nil; Value 0: repaint.
inline constexpr char RefreshAddrLstStatus[] = "Client:OnRefreshAddrLstStatus";

} // namespace Topics
