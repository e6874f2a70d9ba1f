#pragma once
// The gallery scenes of the web-visitor conversation window.

class TGalleryCamera;

// A visitor's window with its facts, a remark, the recent messages, the
// user's answer and the offline hint; the same window with its server
// history page open on page 3 of 5.
int RenderWebVisitorScenes(TGalleryCamera &camera);
