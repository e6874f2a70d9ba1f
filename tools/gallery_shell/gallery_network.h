#pragma once
// The login window's companions, for the gallery: the server list and its
// entry dialog, the login error box with a short and a long text, and the
// registration page (a real page only on a screen).

#include "VTCore_NetworkOptions.h"

#include <QList>
#include <functional>

class TClientSession;
class TGalleryCamera;

TNetworkItem GalleryNetworkEntry(const QString &name, const QString &address, int port);
// Runs render with a session on an engine whose installation root is a
// scratch folder, its server list holding items; render's failures.
int WithGalleryEngine(const QList<TNetworkItem> &items,
                      const std::function<int(TClientSession &)> &render);

int RenderNetworkScenes(TGalleryCamera &camera);
int RenderLoginErrorScenes(TGalleryCamera &camera);
int RenderRegisterPageScenes(TGalleryCamera &camera);
