#pragma once
// The gallery scenes of the shared files of the group and room windows.

class TGalleryCamera;

// The files page with entries (one the user may not remove), running,
// completed and failed uploads and downloads; a group window whose
// transcript holds the in-use, empty and downloaded notices; the
// transcript's menu over a picture.
int RenderShareFilesScenes(TGalleryCamera &camera);
