#pragma once
// Topics of the conversations: received messages, the message box and its
// blinking, objects of messages, system messages and to-do items. A message
// for an open window does not travel as a topic: it goes to the window
// through IConversationSinks (VTCore_SessionRoles.h). Names travel as text
// on the bus (matched without regard to case); each constant is its topic
// without the leading Client:On. Fired with event type 0.

namespace Topics
{

// ---- One-to-one. Data: the peer's user id; Value 0 unless noted.
// A new unread message went to the message box.
inline constexpr char StartBlinkUserFace[] = "Client:OnStartBlinkUserFace";
// The open window's messages were read on the user's mobile client.
inline constexpr char MobileReceivedMsgReport[] = "Client:OnMobileReceivedMsgReport";
inline constexpr char ReceivedShakeWindow[] = "Client:OnReceivedShakeWindow";
// Value: 1 the peer is writing, 0 he stopped.
inline constexpr char ReceivedWritingStatus[] = "Client:OnReceivedWritingStatus";
// Data: the TStoredMessage that got no receipt in time, valid during the
// fire; Value 0.
inline constexpr char LossMessage[] = "Client:OnLossMessage";

// ---- Groups and rooms. Data: the group or room id; Value 0.
// A message of a group whose hint setting pops the window up.
inline constexpr char OpenGroupChatForm[] = "Client:OnOpenGroupChatForm";
inline constexpr char OpenRoomChatForm[] = "Client:OnOpenRoomChatForm";
// A new unread message went to the message box (hint setting 1).
inline constexpr char StartBlinkGroup[] = "Client:OnStartBlinkGroup";
inline constexpr char StartBlinkRoom[] = "Client:OnStartBlinkRoom";
// The record's unread counter changed.
inline constexpr char UpdateGroupUnReadMsgNum[] = "Client:OnUpdateGroupUnReadMsgNum";
inline constexpr char UpdateRoomUnReadMsgNum[] = "Client:OnUpdateRoomUnReadMsgNum";
// The open window's messages were read on the user's mobile client.
inline constexpr char MobileReceivedGroupMsgReport[] = "Client:OnMobileReceivedGroupMsgReport";
inline constexpr char MobileReceivedRoomMsgReport[] = "Client:OnMobileReceivedRoomMsgReport";

// ---- Objects of messages (pictures and files), from the download thread.
// Data: the TSuperObjectDownloadItem, written to its local file; Value 0.
inline constexpr char SuperObjectDownload[] = "Client:OnSuperObjectDownload";
inline constexpr char GroupSuperObjectDownload[] = "Client:OnGroupSuperObjectDownload";
inline constexpr char RoomSuperObjectDownload[] = "Client:OnRoomSuperObjectDownload";

// ---- The message box. Data nil; Value 0 unless noted.
// Around every change of its lists (the after-notice also after a failure).
inline constexpr char MsgBoxBeforeChange[] = "Client:OnMsgBoxBeforeChange";
inline constexpr char MsgBoxAfterChange[] = "Client:OnMsgBoxAfterChange";
inline constexpr char StopAllBlink[] = "Client:OnStopAllBlink";
// Data: the user id.
inline constexpr char StopBlinkUserFace[] = "Client:OnStopBlinkUserFace";
// Data: the group or room id.
inline constexpr char StopBlinkGroup[] = "Client:OnStopBlinkGroup";
inline constexpr char StopBlinkRoom[] = "Client:OnStopBlinkRoom";

// ---- System messages and to-do items. Data: the message's sid, its low 32
// bits; Value 0.
// A pushed system message waits at the head of the message box's hand-over
// list.
inline constexpr char ReceivedSysMsg[] = "Client:OnReceivedSysMsg";
inline constexpr char RemoveSysMsg[] = "Client:OnRemoveSysMsg";
inline constexpr char AddToDoItem[] = "Client:OnAddToDoItem";
inline constexpr char RemoveToDoItem[] = "Client:OnRemoveToDoItem";
// Data nil: the number of to-do items changed.
inline constexpr char RefreshToDoItem[] = "Client:OnRefreshToDoItem";

// ---- SMS numbers. Data: the new extra number (QString), valid during the
// fire; Value 0.
inline constexpr char AddExMobile[] = "Client:OnAddExMobile";

} // namespace Topics
