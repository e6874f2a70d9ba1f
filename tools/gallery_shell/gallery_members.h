#pragma once
// The gallery scenes of a group window's member page and of the contact
// picker.

class TGalleryCamera;

// The member list (owner, managers, online and offline members), a search
// that found nobody, the member menu and the empty area's menu; the picker
// with its three trees open and people picked.
int RenderMemberScenes(TGalleryCamera &camera);
