#pragma once
// Topics of the session: the login road and its end, the current user's own
// changes, and what the server says about other users. Names travel as text
// on the bus (matched without regard to case); each constant is its topic
// without the leading Client:On. Fired with event type 0.

namespace Topics
{

// ---- The login road (engine). Data: nil unless noted; Value 0.
// Data: the stage (TLoginStage) the login thread has reached.
inline constexpr char Loging[] = "Client:OnLoging";
inline constexpr char ConnectError[] = "Client:OnConnectError";
inline constexpr char LoginTimeOut[] = "Client:OnLoginTimeOut";
// Data: the error code (the safe session's refusal, or the login answer's).
inline constexpr char LoginError[] = "Client:OnLoginError";
inline constexpr char LoginSuccess[] = "Client:OnLoginSuccess";
inline constexpr char BeforeLogout[] = "Client:OnBeforeLogout";
inline constexpr char AfterLogout[] = "Client:OnAfterLogout";
// After the deferred teardown of a forced log-off or a lost connection.
inline constexpr char ForceOffline[] = "Client:OnForceOffline";
inline constexpr char MainCmdDisconnect[] = "Client:OnMainCmdDisconnect";

// ---- The current user's own changes (answers to his requests). Data: nil
// unless noted; Value 0.
inline constexpr char ChangeLoginStatus[] = "Client:OnChangeLoginStatus";
// Data: the new linked department id.
inline constexpr char ChangeLinkDepart[] = "Client:OnChangeLinkDepart";
// Data: the answer's error code (0 success).
inline constexpr char ChangePassword[] = "Client:OnChangePassword";
inline constexpr char ChangeSignature[] = "Client:OnChangeSignature";
// Also when a profile push is about the current user.
inline constexpr char ChangeUserInfo[] = "Client:OnChangeUserInfo";
inline constexpr char GetPwdProtection[] = "Client:OnGetPwdProtection";
inline constexpr char SetPwdProtection[] = "Client:OnSetPwdProtection";
// Data: 0 when the answers were right, 1 otherwise.
inline constexpr char ValidatePwdProtection[] = "Client:OnValidatePwdProtection";
// Data: the registration answer's error code; Value: the new user id on
// code 0, else 0.
inline constexpr char RegisterResult[] = "Client:OnRegisterResult";

// ---- Other users, after the managers stored the change. Data: the user id;
// Value 0.
inline constexpr char OtherUserLogin[] = "Client:OnOtherUserLogin";
inline constexpr char OtherUserLogout[] = "Client:OnOtherUserLogout";
inline constexpr char OtherUserLoginStatusChanged[] = "Client:OnOtherUserLoginStatusChanged";
inline constexpr char OtherUserInfoChanged[] = "Client:OnOtherUserInfoChanged";
inline constexpr char OtherUserSignatureChanged[] = "Client:OnOtherUserSignatureChanged";
// From the picture threads and the user's own change, after the face
// images were rebuilt (the current user's id for his own).
inline constexpr char OtherUserFaceChanged[] = "Client:OnOtherUserFaceChanged";
inline constexpr char OtherUserPhotoChanged[] = "Client:OnOtherUserPhotoChanged";
// A contact whose reminder setting is on logged in.
inline constexpr char RemindMeWhenLogin[] = "Client:OnRemindMeWhenLogin";
// A profile answer resolved a queued chat request with that user.
inline constexpr char DelayStartChat[] = "Client:OnDelayStartChat";
// The settings dialog saved the options (the shell applies them again).
inline constexpr char SystemConfigChanged[] = "Client:OnSystemConfigChanged";

} // namespace Topics
