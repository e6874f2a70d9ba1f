#pragma once
// The address list's scenes of gallery_shell.

class TGalleryCamera;

// The tree with categories, cards, a selected card and the SMS button under
// the pointer; the category picker with the current and the chosen
// category; the new-entry dialog with a taken name and its refusal; the card
// window with its pink required fields; hostile names in the tree.
int RenderAddressListScenes(TGalleryCamera &camera);
