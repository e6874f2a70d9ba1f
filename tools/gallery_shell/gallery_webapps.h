#pragma once
// The web-application views' scenes of gallery_shell.

class TGalleryCamera;

// The organisation's applications large, small (one selected) and with
// their addresses, grouped under "未分类" and named categories; the user's
// own applications; hostile names cut to their rows.
int RenderWebAppScenes(TGalleryCamera &camera);
