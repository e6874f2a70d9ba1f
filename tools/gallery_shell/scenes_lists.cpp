// The gallery scenes of the lists library (Client/Main/Lists).

#include "gallery_addresslist.h"
#include "gallery_cards.h"
#include "gallery_contactsview.h"
#include "gallery_departments.h"
#include "gallery_grouplists.h"
#include "gallery_lookup.h"
#include "gallery_scenes.h"
#include "gallery_sysmsgs.h"
#include "gallery_webapps.h"

std::vector<TGalleryScene> ListsScenes()
{
    return {
        {"lookup", [](TGalleryCamera &camera) { return RenderLookupScenes(camera.Saver()); }},
        {"cards", RenderCardScenes},
#ifdef VT_GALLERY_DEPARTMENTS
        {"departments", RenderDepartmentScenes},
#endif
        {"contacts", RenderContactsViewScenes},
        {"grouplists", RenderGroupListScenes},
        {"webapps", RenderWebAppScenes},
        {"sysmsgs", RenderSysMsgScenes},
        {"addresslist", RenderAddressListScenes},
    };
}
