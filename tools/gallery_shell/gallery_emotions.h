#pragma once
// The input pickers' and custom emotions' scenes of gallery_shell.

class TGalleryCamera;

// The emotion picker's built-in page, a short and a long custom page, the
// manager, the add dialog, and the font picker with its colour list; the
// failures.
int RenderEmotionScenes(TGalleryCamera &camera);
