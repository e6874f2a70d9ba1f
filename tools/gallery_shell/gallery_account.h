#pragma once
// The own account's scenes: the profile window's four pages, the face and
// photo editors empty and at two zooms, a GIF over the face limit, the
// camera window on the fake camera, and the password wizard's pages with
// its time-outs.

class TGalleryCamera;

int RenderAccountScenes(TGalleryCamera &camera);
