#pragma once
// The client's four notification sounds, synthesised.

#include <QByteArray>
#include <QList>
#include <QString>

namespace vtassets
{

struct Sound {
    QString fileName;
    QByteArray wav;
};

constexpr int kSoundRate = 22050;

QList<Sound> MakeSounds();

} // namespace vtassets
