#pragma once
// The system-messages window's scenes of gallery_shell.

class TGalleryCamera;

// The to-do list flat and grouped, the window's notices page with a
// formatted notice and a hostile one, its to-do page, and the corner notice
// of a system message with sanitised content.
int RenderSysMsgScenes(TGalleryCamera &camera);
