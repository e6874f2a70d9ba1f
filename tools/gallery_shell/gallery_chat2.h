#pragma once
// The gallery scenes of what the one-to-one window hears and tells: received
// and sent messages with a resend line, the peer's writing label, every
// transcript notice, and the shake hints.

class TGalleryCamera;

int RenderChatEventScenes(TGalleryCamera &camera);
