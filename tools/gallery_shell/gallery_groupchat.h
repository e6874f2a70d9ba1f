#pragma once
// The gallery scenes of the group and room conversation windows.

class TGalleryCamera;

// A group and a room window at the first layout with each right page
// (members, shared files, history) in every theme, maximised, and with
// hostile names, introductions and members; a conversation under way (the
// warning line, others' and own messages, a picture, an important message)
// with the notice, the notice box empty and hostile, and the exit questions.
int RenderGroupChatScenes(TGalleryCamera &camera);
