#pragma once
// The face of another user (TOtherUser::Face): the picture decoded from the
// cached face file, the small icon made from it, and the animation of a GIF
// face. Kept apart from the profile record because it needs image types.
//
// Rebuilds run on download threads as well as on the main thread, so every
// operation holds FaceImageLock, and pictures leave only as QImage copies:
// a rebuild never frees a picture someone is drawing.
//
// A rebuild only notes which file to load, and a login does not even do
// that: it defers the rebuild of each user whose face is cached, most of
// which are never drawn, so that no face record exists until first use. The
// picture is decoded on its first use and kept until the next rebuild.

#include "VTCore_OtherUser.h"

#include <QImage>
#include <QList>

#include <functional>
#include <mutex>

inline constexpr const char *VTCore_OtherUserFaceUnit = "VTCore_OtherUser";

class TOtherUserFace
{
public:
    bool FaceImageBuilt = false;
    QList<QImage> Frames;       // the decoded picture: one frame, or a GIF's frames
    bool FaceAnimated = false;  // a ".gif" file in GIF format
    QList<quint32> FrameDelays; // per frame, in GIF units of 10 ms, at least 10
    int FrameCount = 0;
    int FrameIndex = 0;
    qint64 FrameElapsed = 0; // ms spent on the frame shown now
    qint64 LastFrameTick = 0;
    QImage FaceIcon; // made on first use, dropped by a rebuild
    // Set by a rebuild: the cached face file as it was named then, decoded
    // (and cleared) on first use.
    QString PendingFile;
};

// The process-wide lock of every face.
std::recursive_mutex &FaceImageLock();

// The millisecond tick the animation runs on (steady, in milliseconds); tests install a
// clock of their own, an empty function restores the real one.
void SetFaceTickSource(std::function<qint64()> source);

// Drops the old picture and, when the user has a usable face file whose
// cached copy exists and decodes, loads it (every frame of a GIF) on first
// use. Called whenever FaceFile changes or a face download completes; any
// thread.
void RebuildFaceImage(TOtherUser &user);

// RebuildFaceImage as of the first use of the face, with the face file the
// user has then: for a login's many users, without making a face record now.
void DeferFaceImage(TOtherUser &user);
// The same for a record no other thread reaches yet, without the lock.
void DeferNewFaceImage(TOtherUser &user);

// The icon kept for the user, made at this size when there is none yet;
// later calls return it whatever size they ask for until the next rebuild.
QImage GetFaceIcon(TOtherUser &user, int width, int height);
// A new icon of width x height: the face, else the default face by sex
// (2 woman, otherwise man), in colour when any of the three statuses is
// neither 0 (offline) nor 5 (hidden). Null for an empty size.
QImage CreateFaceIcon(const TOtherUser &user, int width, int height);

// The frame to draw now; null when the face is not built. These and the
// animation steps decode a face a rebuild left pending.
QImage GetFaceImage(const TOtherUser &user);
bool FaceImageBuilt(const TOtherUser &user);

// Animation steps of the list windows' drawing timers: true when the next
// frame is due (after its delay x 7 ms) and now shown.
bool NextFaceImageFrame(TOtherUser &user);
// Milliseconds until the frame after the one shown is due, counted at the
// last step (at least 1); 0 when the face does not animate. The timers
// sleep that long instead of polling.
int FaceFrameDueMs(const TOtherUser &user);
// Back to the first frame.
void ResetFaceImageFrame(TOtherUser &user);
