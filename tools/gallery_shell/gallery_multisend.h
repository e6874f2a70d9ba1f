#pragma once
// The gallery scenes of the multi-send window.

class TGalleryCamera;

// The window in each mode with four receivers: an instant message sent and
// the next one typed; an SMS with typed numbers; two files and a folder.
int RenderMultiSendScenes(TGalleryCamera &camera);
