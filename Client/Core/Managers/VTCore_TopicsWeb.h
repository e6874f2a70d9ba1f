#pragma once
// Topics of the web: visitors of the company's web site and the web
// applications. Names travel as text on the bus (matched without regard to
// case); each constant is its topic without the leading Client:On. Fired
// with event type 0.

namespace Topics
{

// ---- Web visitors.
// Data nil; Value 0: the visitor list was emptied.
inline constexpr char ClearWebVisitorSessions[] = "Client:OnClearWebVisitorSessions";
// Data: the TWebVisitor, valid during the fire; Value 0. Removal is fired
// before the manager frees the visitor.
inline constexpr char BeginWebVisitorSession[] = "Client:OnBeginWebVisitorSession";
inline constexpr char EndWebVisitorSession[] = "Client:OnEndWebVisitorSession";
inline constexpr char RemoveWebVisitor[] = "Client:OnRemoveWebVisitor";
// Data: the TWebVisitorMessage, valid during the fire; Value 0 ("Form" is
// the name's own spelling).
inline constexpr char MessageFormWebVisitor[] = "Client:OnMessageFormWebVisitor";
inline constexpr char GetRecentWebVisitorMessage[] = "Client:OnGetRecentWebVisitorMessage";
// Value: the answer's highest page index.
inline constexpr char GetWebVisitorMessage[] = "Client:OnGetWebVisitorMessage";
// Once after the messages of an answer. Data: the visitor id the request
// asked about (also for an empty answer); Value 0 (recent) or the number of
// messages (page).
inline constexpr char AfterGetRecentWebVisitorMessages[] =
    "Client:OnAfterGetRecentWebVisitorMessages";
inline constexpr char AfterGetWebVisitorMessages[] = "Client:OnAfterGetWebVisitorMessages";
// Data: the visitor id; Value 0.
inline constexpr char ChangeWebVisitorRemarkName[] = "Client:OnChangeWebVisitorRemarkName";
inline constexpr char ChangeWebVisitorRemarkText[] = "Client:OnChangeWebVisitorRemarkText";

// ---- Web applications. Data nil; Value 0.
inline constexpr char ClearWebApps[] = "Client:OnClearWebApps";
inline constexpr char GetWebApps[] = "Client:OnGetWebApps";
// An icon arrived.
inline constexpr char DownloadWebAppImage[] = "Client:OnDownloadWebAppImage";

} // namespace Topics
