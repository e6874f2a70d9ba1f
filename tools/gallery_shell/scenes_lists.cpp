// The gallery scenes of the lists library (Client/Main/Lists).

#include "gallery_cards.h"
#include "gallery_contacts.h"
#include "gallery_lookup.h"
#include "gallery_scenes.h"

std::vector<TGalleryScene> ListsScenes()
{
    return {
        {"lookup", [](TGalleryCamera &camera) { return RenderLookupScenes(camera.Saver()); }},
        {"cards", RenderCardScenes},
        {"contacts", RenderContactScenes},
    };
}
