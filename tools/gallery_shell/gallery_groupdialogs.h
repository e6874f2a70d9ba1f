#pragma once
// The group and discussion-group dialogs' scenes: both creation dialogs,
// the management window's pages as a manager and as a plain member (with a
// hostile notice), and the ownership list.

class TGalleryCamera;

int RenderGroupDialogScenes(TGalleryCamera &camera);
