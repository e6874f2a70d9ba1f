#pragma once
// The hover cards' scenes of gallery_shell.

class TGalleryCamera;

// A person of the organisation, a guest, a group member, a group, a hostile
// long name and the name's hint; the failures.
int RenderCardScenes(TGalleryCamera &camera);
