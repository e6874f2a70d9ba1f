#pragma once
// The gallery scenes of the one-to-one chat window.

class TGalleryCamera;

// The window with each right page open at its width in every theme, its
// quick-reply and send-button menus, a phone-only peer and a hostile
// profile.
int RenderChatWindowScenes(TGalleryCamera &camera);
