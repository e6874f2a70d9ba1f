#pragma once
// Topics of groups and rooms: the records, their members and their shelves
// of shared files. The two sides are twins; TGroupRoomTopics gathers what
// one side fires, for the code that serves both. Names travel as text on the
// bus (matched without regard to case); each constant is its topic without
// the leading Client:On. Fired with event type 0.

#include "VTCore_TopicsChat.h"

namespace Topics
{

// ---- The records, after the manager holds the change (removals: before it
// frees the record). Data: the group or room id; Value 0 unless noted.
inline constexpr char AddGroup[] = "Client:OnAddGroup";
inline constexpr char AddRoom[] = "Client:OnAddRoom";
inline constexpr char ModifyGroup[] = "Client:OnModifyGroup";
inline constexpr char ModifyRoom[] = "Client:OnModifyRoom";
inline constexpr char RemoveGroup[] = "Client:OnRemoveGroup";
inline constexpr char RemoveRoom[] = "Client:OnRemoveRoom";
// The user was removed, or the record dismissed; the removal follows.
inline constexpr char GroupKickOut[] = "Client:OnGroupKickOut";
inline constexpr char RoomKickOut[] = "Client:OnRoomKickOut";
inline constexpr char GroupDismiss[] = "Client:OnGroupDismiss";
inline constexpr char RoomDismiss[] = "Client:OnRoomDismiss";
// Value: the old owner's user id.
inline constexpr char ChangeGroupOwner[] = "Client:OnChangeGroupOwner";
inline constexpr char ChangeRoomOwner[] = "Client:OnChangeRoomOwner";
// Value: 1 the user was made manager, 0 no longer.
inline constexpr char BecomeGroupManager[] = "Client:OnBecomeGroupManager";
inline constexpr char BecomeRoomManager[] = "Client:OnBecomeRoomManager";
// Data: the create answer's error code (13 too many, 9 no account resources).
inline constexpr char AddGroupError[] = "Client:OnAddGroupError";
inline constexpr char AddRoomError[] = "Client:OnAddRoomError";

// ---- Members. Data: the group or room id; Value: the member's user id (0
// when a change concerns the whole list). Removal is fired before the member
// record is freed.
inline constexpr char AddGroupMember[] = "Client:OnAddGroupMember";
inline constexpr char AddRoomMember[] = "Client:OnAddRoomMember";
inline constexpr char ModifyGroupMember[] = "Client:OnModifyGroupMember";
inline constexpr char ModifyRoomMember[] = "Client:OnModifyRoomMember";
inline constexpr char RemoveGroupMember[] = "Client:OnRemoveGroupMember";
inline constexpr char RemoveRoomMember[] = "Client:OnRemoveRoomMember";
inline constexpr char SetGroupManager[] = "Client:OnSetGroupManager";
inline constexpr char SetRoomManager[] = "Client:OnSetRoomManager";
// Only while the user manages the record.
inline constexpr char GroupMemberExit[] = "Client:OnGroupMemberExit";
inline constexpr char RoomMemberExit[] = "Client:OnRoomMemberExit";
// Groups only. Value: the user who joined.
inline constexpr char JoinGroupSucceed[] = "Client:OnJoinGroupSucceed";

// ---- Shelves of shared files.
// Data: the group or room id; Value 0. Around refilling the shelf's list.
inline constexpr char BeforeGetGroupShareFiles[] = "Client:OnBeforeGetGroupShareFiles";
inline constexpr char BeforeGetRoomShareFiles[] = "Client:OnBeforeGetRoomShareFiles";
inline constexpr char AfterGetGroupShareFiles[] = "Client:OnAfterGetGroupShareFiles";
inline constexpr char AfterGetRoomShareFiles[] = "Client:OnAfterGetRoomShareFiles";
// Data: the TShareFileItem, before it is taken out of the list; Value 0.
inline constexpr char RemoveGroupShareFile[] = "Client:OnRemoveGroupShareFile";
inline constexpr char RemoveRoomShareFile[] = "Client:OnRemoveRoomShareFile";
// Data: the job (TShareFileUploadJob or TShareFileDownloadJob); Value 0.
// From the job threads.
inline constexpr char GroupShareFilesNewUploadItem[] = "Client:OnGroupShareFilesNewUploadItem";
inline constexpr char RoomShareFilesNewUploadItem[] = "Client:OnRoomShareFilesNewUploadItem";
inline constexpr char GroupShareFilesUploadRefresh[] = "Client:OnGroupShareFilesUploadRefresh";
inline constexpr char RoomShareFilesUploadRefresh[] = "Client:OnRoomShareFilesUploadRefresh";
inline constexpr char GroupShareFilesNewDownloadItem[] = "Client:OnGroupShareFilesNewDownloadItem";
inline constexpr char RoomShareFilesNewDownloadItem[] = "Client:OnRoomShareFilesNewDownloadItem";
inline constexpr char GroupShareFilesDownloadRefresh[] = "Client:OnGroupShareFilesDownloadRefresh";
inline constexpr char RoomShareFilesDownloadRefresh[] = "Client:OnRoomShareFilesDownloadRefresh";

// What one side fires, field by field the same topic of either side.
struct TGroupRoomTopics {
    const char *Add, *AddError, *Modify, *Remove, *KickOut, *Dismiss, *ChangeOwner, *BecomeManager;
    const char *AddMember, *ModifyMember, *RemoveMember, *SetManager, *MemberExit;
    const char *BeforeGetShareFiles, *AfterGetShareFiles, *RemoveShareFile,
        *ShareFilesNewUploadItem, *ShareFilesUploadRefresh, *ShareFilesNewDownloadItem,
        *ShareFilesDownloadRefresh;
    // Messages (VTCore_TopicsChat.h).
    const char *OpenChatForm, *StartBlink, *UpdateUnReadMsgNum, *MobileReceivedMsgReport;
};

inline constexpr TGroupRoomTopics GroupTopics{
    .Add = AddGroup,
    .AddError = AddGroupError,
    .Modify = ModifyGroup,
    .Remove = RemoveGroup,
    .KickOut = GroupKickOut,
    .Dismiss = GroupDismiss,
    .ChangeOwner = ChangeGroupOwner,
    .BecomeManager = BecomeGroupManager,
    .AddMember = AddGroupMember,
    .ModifyMember = ModifyGroupMember,
    .RemoveMember = RemoveGroupMember,
    .SetManager = SetGroupManager,
    .MemberExit = GroupMemberExit,
    .BeforeGetShareFiles = BeforeGetGroupShareFiles,
    .AfterGetShareFiles = AfterGetGroupShareFiles,
    .RemoveShareFile = RemoveGroupShareFile,
    .ShareFilesNewUploadItem = GroupShareFilesNewUploadItem,
    .ShareFilesUploadRefresh = GroupShareFilesUploadRefresh,
    .ShareFilesNewDownloadItem = GroupShareFilesNewDownloadItem,
    .ShareFilesDownloadRefresh = GroupShareFilesDownloadRefresh,
    .OpenChatForm = OpenGroupChatForm,
    .StartBlink = StartBlinkGroup,
    .UpdateUnReadMsgNum = UpdateGroupUnReadMsgNum,
    .MobileReceivedMsgReport = MobileReceivedGroupMsgReport};

inline constexpr TGroupRoomTopics RoomTopics{
    .Add = AddRoom,
    .AddError = AddRoomError,
    .Modify = ModifyRoom,
    .Remove = RemoveRoom,
    .KickOut = RoomKickOut,
    .Dismiss = RoomDismiss,
    .ChangeOwner = ChangeRoomOwner,
    .BecomeManager = BecomeRoomManager,
    .AddMember = AddRoomMember,
    .ModifyMember = ModifyRoomMember,
    .RemoveMember = RemoveRoomMember,
    .SetManager = SetRoomManager,
    .MemberExit = RoomMemberExit,
    .BeforeGetShareFiles = BeforeGetRoomShareFiles,
    .AfterGetShareFiles = AfterGetRoomShareFiles,
    .RemoveShareFile = RemoveRoomShareFile,
    .ShareFilesNewUploadItem = RoomShareFilesNewUploadItem,
    .ShareFilesUploadRefresh = RoomShareFilesUploadRefresh,
    .ShareFilesNewDownloadItem = RoomShareFilesNewDownloadItem,
    .ShareFilesDownloadRefresh = RoomShareFilesDownloadRefresh,
    .OpenChatForm = OpenRoomChatForm,
    .StartBlink = StartBlinkRoom,
    .UpdateUnReadMsgNum = UpdateRoomUnReadMsgNum,
    .MobileReceivedMsgReport = MobileReceivedRoomMsgReport};

} // namespace Topics
