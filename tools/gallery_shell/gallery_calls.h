#pragma once
// The gallery scenes of the chat window's calls.

class TGalleryCamera;

// The voice and the video page in each state of a call, the voice page
// with its waveforms and the video page with both pictures.
int RenderChatCallScenes(TGalleryCamera &camera);
