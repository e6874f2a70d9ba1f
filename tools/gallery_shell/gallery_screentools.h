#pragma once
// The screen tools' scenes of gallery_shell.

class TGalleryCamera;

// The capture tool over a made-up desktop: nothing chosen, an area with its
// tool bar and every kind of drawing, the same at 200 %; the failures.
int RenderSnapScreenScenes(TGalleryCamera &camera);
// The remote-desktop viewer: a large screen scrolled, a small one centred,
// and full screen with its title strip; the failures.
int RenderRemoteDesktopScenes(TGalleryCamera &camera);
