#pragma once
// The system's asynchronous wave-file player: a sound plays on a worker
// while the caller goes on, and a new sound replaces the one still playing.
// Plain PCM wave files (8 or 16 bits) on the default ALSA device; a file the
// player cannot read or a machine without sound plays nothing.

#include <QByteArray>
#include <QString>

struct TWaveSound {
    int Channels = 0;
    int SamplesPerSec = 0;
    int BitsPerSample = 0;
    qsizetype DataOffset = 0; // of the samples in the file's bytes
    qsizetype DataSize = 0;   // whole frames only, never past the file's end
};

// Reads the format and the samples' place from a RIFF wave file; false for
// anything but plain PCM of 1 or 2 channels at 8 or 16 bits.
bool ReadWaveSound(const QByteArray &file, TWaveSound &sound);

// Starts playing the file and returns at once.
void PlayWaveFile(const QString &fileName);
