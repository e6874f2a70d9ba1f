#pragma once
// The contact dialogs' scenes: the profile window's two pages, the search
// window's option and result pages, the add-contact wizard for each join
// setting, and the join request and response windows.

class TGalleryCamera;

int RenderContactScenes(TGalleryCamera &camera);
