#pragma once
// The transcript of a long day in each conversation window, scrolled back
// so lines cross its top edge: text, emotions, pictures, notices, files.

class TGalleryCamera;

int RenderTranscriptScenes(TGalleryCamera &camera);
