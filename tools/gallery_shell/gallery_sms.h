#pragma once
// The gallery scenes of the SMS windows.

class TGalleryCamera;

// The SMS window of a user, an address-list entry and a bare number, each
// with a conversation and the counter; the SMS-to-many window with typed
// numbers, receivers (online, offline, an entry) after a send, its menus,
// and hostile names and texts.
int RenderSMSScenes(TGalleryCamera &camera);
