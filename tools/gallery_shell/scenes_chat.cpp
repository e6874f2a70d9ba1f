// The gallery scenes of the chat library (Client/Main/Chat).

#include "gallery_emotions.h"
#include "gallery_scenes.h"

std::vector<TGalleryScene> ChatScenes()
{
    return {
        {"emotions", RenderEmotionScenes},
    };
}
