// The gallery scenes of the lists library (Client/Main/Lists).

#include "gallery_cards.h"
#include "gallery_grouplists.h"
#include "gallery_lookup.h"
#include "gallery_scenes.h"

std::vector<TGalleryScene> ListsScenes()
{
    return {
        {"lookup", [](TGalleryCamera &camera) { return RenderLookupScenes(camera.Saver()); }},
        {"cards", RenderCardScenes},
        {"grouplists", RenderGroupListScenes},
    };
}
