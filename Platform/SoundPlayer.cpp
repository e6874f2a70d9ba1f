#include "SoundPlayer.h"

#include <mutex>

namespace SoundPlayer
{
namespace
{

std::mutex gLock;
Player gPlayer;

} // namespace

Player SetPlayer(Player player)
{
    std::lock_guard lock(gLock);
    Player previous = std::move(gPlayer);
    gPlayer = std::move(player);
    return previous;
}

void Play(const QString &fileName)
{
    Player player;
    {
        std::lock_guard lock(gLock);
        player = gPlayer;
    }
    if (player)
        player(fileName);
}

} // namespace SoundPlayer
