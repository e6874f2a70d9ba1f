#pragma once
// The group, room, recent-item and web-visitor views' scenes of
// gallery_shell.

class TGalleryCamera;

// Groups large and small with unread counts and a blinking row, the rooms,
// recent rows of every kind and time form, visitors active and gone, the
// no-data pictures and hostile texts cut to one line.
int RenderGroupListScenes(TGalleryCamera &camera);
