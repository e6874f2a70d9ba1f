#pragma once
// The settings, device and skin windows of the dialogs library.

class TGalleryCamera;

// Each of the ten settings pages, the device window with devices and with
// none, the skin window with a band under the pointer; the failures.
int RenderSettingsScenes(TGalleryCamera &camera);
