#pragma once
// The gallery scenes of a group window's right column when it holds more
// than it shows: a member list longer than the window, and shared files
// with names and uploaders too long for their rows.

class TGalleryCamera;

int RenderGroupColumnScenes(TGalleryCamera &camera);
