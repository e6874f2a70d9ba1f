#pragma once
// The login window's companions, for the gallery: the server list and its
// entry dialog, the login error box with a short and a long text, and the
// registration page (a real page only on a screen).

class TGalleryCamera;

int RenderNetworkScenes(TGalleryCamera &camera);
int RenderLoginErrorScenes(TGalleryCamera &camera);
int RenderRegisterPageScenes(TGalleryCamera &camera);
