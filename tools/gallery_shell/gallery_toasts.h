#pragma once
// The gallery scenes of the call and remote-assistance toasts and of the
// chat window's remote-assistance page.

class TGalleryCamera;

// A voice call's toast, a remote-assistance toast stacked over a video
// call's, and the remote-assistance page as requested and running.
int RenderRequestToastScenes(TGalleryCamera &camera);
