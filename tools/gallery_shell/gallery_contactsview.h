#pragma once
// The contacts view's scenes of gallery_shell.

class TGalleryCamera;

// Large and small rows (ids, signatures, setting marks), both blink states,
// a selected animated face, strangers and the black list, both themes, the
// contact menu with its move-to sub-menu.
int RenderContactsViewScenes(TGalleryCamera &camera);
