#pragma once
// The group profile and the group join windows' scenes: the profile of a
// found group, the join wizard's pages (verification, sent, closed group),
// a manager's request window with a hostile text, and both answers.

class TGalleryCamera;

int RenderGroupJoinScenes(TGalleryCamera &camera);
