#pragma once
// The transfer windows' scenes: the manager's two pages with rows in every
// state and an empty filter result, the completed notices (file, folder,
// program), the refused notice with its resend, and the keep-transfer hint.

class TGalleryCamera;

int RenderTransferScenes(TGalleryCamera &camera);
