#pragma once
// The department tree views' scenes of gallery_shell.

class TGalleryCamera;

// Both trees in every theme with users online, offline, on a phone only and
// hidden; the SMS button hovered; a blinking row; the no-data picture; the
// main window holding them.
int RenderDepartmentScenes(TGalleryCamera &camera);
