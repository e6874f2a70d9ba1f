#pragma once
// The gallery scenes of the chat window's file transfers.

class TGalleryCamera;

// The transfer page with a row in each state (offers both ways, receiving
// with progress and a folder counter, completed both ways), a page of
// hostile offered names, and the offline question.
int RenderChatFilesScenes(TGalleryCamera &camera);
