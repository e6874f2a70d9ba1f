#pragma once
// The web-application windows for the gallery: the add, edit and details
// dialogs and the login setting; on a screen also a browser window and a
// pop-up window on a page of their own.

class TGalleryCamera;

int RenderWebAppDialogScenes(TGalleryCamera &camera);
