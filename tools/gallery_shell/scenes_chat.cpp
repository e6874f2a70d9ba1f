// The gallery scenes of the chat library (Client/Main/Chat): none until its
// conversation windows come.

#include "gallery_scenes.h"

std::vector<TGalleryScene> ChatScenes()
{
    return {};
}
