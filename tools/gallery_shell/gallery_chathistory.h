#pragma once
// The gallery scenes of the one-to-one window's history page and its
// transcript menu.

class TGalleryCamera;

// A chat window over a history database of its own: the local page on the
// last, the first and the middle of three pages and over an empty history; the server
// sheet behind the password panel, with a wrong password's warning, and
// after the password (actual names, a hostile stored line); the transcript
// menu popped over a picture and over text.
int RenderChatHistoryScenes(TGalleryCamera &camera);
