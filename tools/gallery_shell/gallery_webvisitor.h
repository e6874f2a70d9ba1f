#pragma once
// The gallery scenes of the web-visitor conversation window.

#include <QtGlobal>

class TGalleryCamera;
class TWebVisitorManager;

// The scenes' visitor.
inline constexpr qint32 VisitorId = 3012;
// The server's push of a visitor's visit beginning (the scenes' visitor's
// unless another is named), as the manager reads it.
void BeginVisit(TWebVisitorManager &visitors, qint32 visitorId = VisitorId);

// A visitor's window with its facts, a remark, the recent messages, the
// user's answer and the offline hint; the same window with its server
// history page open on page 3 of 5.
int RenderWebVisitorScenes(TGalleryCamera &camera);
// A visitor arriving while the user types in a colleague's chat window, and
// while a modal dialog is open: the new window opens without the keyboard,
// under the window typed in and under the modal; three visitors arriving
// one after another: each new window over the earlier ones, every caption
// in sight.
int RenderVisitorArrivesScenes(TGalleryCamera &camera);
