#pragma once
// The shell's notices and the message-box popup, for the gallery.

class TGalleryCamera;

int RenderNoticeScenes(TGalleryCamera &camera);
