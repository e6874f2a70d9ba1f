#pragma once
// Topics of the sessions with one peer: file transfers, voice and video
// calls, remote desktop. Names travel as text on the bus (matched without
// regard to case); each constant is its topic without the leading
// Client:On. Fired with event type 0.

namespace Topics
{

// ---- File transfers. Data: the TFileTransSession, valid during the fire;
// Value 0.
inline constexpr char NewFileTransSession[] = "Client:OnNewFileTransSession";
// Its state, progress or flags changed.
inline constexpr char RefreshFileTransSession[] = "Client:OnRefreshFileTransSession";
// Before the session is removed and freed.
inline constexpr char RemoveFileTransSession[] = "Client:OnRemoveFileTransSession";
// The peer refused or cancelled: after the removal topic, before the free.
inline constexpr char RefuseFileTransSession[] = "Client:OnRefuseFileTransSession";
inline constexpr char CancelFileTransSession[] = "Client:OnCancelFileTransSession";
inline constexpr char CompleteFileTransSession[] = "Client:OnCompleteFileTransSession";
// Data nil: an incoming offer or offline file arrived.
inline constexpr char ActiveFileTransMng[] = "Client:OnActiveFileTransMng";

// ---- Voice and video calls. Data: the peer's user id; Value 0 unless noted.
// Value: 1 a voice-only call, 0 video.
inline constexpr char AVChatRequest[] = "Client:OnAVChatRequest";
// Value: 1 accepted, 0 refused.
inline constexpr char AVChatAccept[] = "Client:OnAVChatAccept";
// Right after an accepting answer.
inline constexpr char AVChatConnect[] = "Client:OnAVChatConnect";
// The peer cancelled; before the session is removed.
inline constexpr char AVChatCancel[] = "Client:OnAVChatCancel";
// The work thread is about to open the devices.
inline constexpr char AVChatOpenDevice[] = "Client:OnAVChatOpenDevice";
// Both sides' media flow: this side's senders started.
inline constexpr char AVChatStart[] = "Client:OnAVChatStart";

// ---- Remote desktop. Data: the peer's user id; Value 0 unless noted.
inline constexpr char RemoteDesktopRequest[] = "Client:OnRemoteDesktopRequest";
// Value: 1 accepted, 0 refused.
inline constexpr char RemoteDesktopAccept[] = "Client:OnRemoteDesktopAccept";
inline constexpr char RemoteDesktopConnect[] = "Client:OnRemoteDesktopConnect";
inline constexpr char RemoteDesktopCancel[] = "Client:OnRemoteDesktopCancel";
// The controller (or, on the asking side, the requester) started.
inline constexpr char RemoteDesktopStart[] = "Client:OnRemoteDesktopStart";

} // namespace Topics
