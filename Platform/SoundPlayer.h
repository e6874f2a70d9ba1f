#pragma once
// Stand-in for the system's asynchronous wave-file player. The default player
// is silent; the application shell installs a real one.

#include <QString>
#include <functional>

namespace SoundPlayer
{

// Starts playing the file and returns at once.
using Player = std::function<void(const QString &fileName)>;

// Installs the player; an empty one restores the silent default. Returns the
// previous player.
Player SetPlayer(Player player);

void Play(const QString &fileName);

} // namespace SoundPlayer
