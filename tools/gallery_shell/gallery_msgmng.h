#pragma once
// The message manager's scenes: the chat page with the organisation, the
// contacts and the groups opened and a person's local page, and, with the
// SMS and server switches on, the SMS page with the address list and other
// numbers, and a person's server page behind its password and after it; the
// recent list and both lookup boxes' popups open with results.

class TGalleryCamera;

int RenderMsgMngScenes(TGalleryCamera &camera);
