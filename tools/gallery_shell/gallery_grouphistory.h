#pragma once
// The gallery scenes of the group windows' history pages and the page
// prompt.

class TGalleryCamera;

// A group window's history page over a history database of its own: the
// local page (the newest of two, the user's own and an important line), the
// roaming sheet with the server history switched on (actual names and a
// hostile stored line), an empty history, and the page prompt.
int RenderGroupHistoryScenes(TGalleryCamera &camera);
