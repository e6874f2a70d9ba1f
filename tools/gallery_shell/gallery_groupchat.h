#pragma once
// The gallery scenes of the group and room conversation windows.

class TGalleryCamera;

// A group and a room window at the first layout with each right page
// (members, shared files, history) in every theme, maximised, and with
// hostile names, introductions and members.
int RenderGroupChatScenes(TGalleryCamera &camera);
