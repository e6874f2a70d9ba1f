#pragma once
// The login window and its saved-account drop-down, for the gallery.

class TGalleryCamera;

int RenderLoginScenes(TGalleryCamera &camera);
