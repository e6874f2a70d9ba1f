#include "VTCore_OtherUserFace.h"

#include "VTBugReport.h"
#include "VTCore_PictureBudget.h"
#include "VTEvent.h"
#include "VTUI_Services.h"

#include <QFileInfo>
#include <QImageReader>

#include <utility>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_OtherUserFaceUnit, method};
}

// A face is a small picture; a file claiming more frames is cut here.
constexpr int MaxFaceFrames = 256;
constexpr quint32 MinFrameDelay = 10;  // GIF units
constexpr quint32 FrameDelayScale = 7; // ms per unit: faces run at 7/10 speed

constexpr quint8 StatusOffline = 0;
constexpr quint8 StatusHide = 5;

std::mutex TickSourceLock;
std::function<qint64()> TickSource;

qint64 FaceTick()
{
    std::function<qint64()> source;
    {
        std::lock_guard guard(TickSourceLock);
        source = TickSource;
    }
    return source ? source() : SteadyMilliseconds();
}

// The one face every deferred user points at until first use: never changed.
// It owns nothing (the face lives as long as the program), so the tens of
// thousands of users a login defers share it without counting references
// on one counter.
const std::shared_ptr<TOtherUserFace> &DeferredFace()
{
    static TOtherUserFace *const face = new TOtherUserFace();
    static const std::shared_ptr<TOtherUserFace> deferred(std::shared_ptr<void>(), face);
    return deferred;
}

bool IsDeferred(const TOtherUser &user)
{
    return user.Face == DeferredFace();
}

// The user's own face record, made now: a deferred one is rebuilt from the
// face file the user has at this first use. Hold FaceImageLock.
TOtherUserFace &FaceOf(const TOtherUser &user)
{
    const bool deferred = IsDeferred(user);
    if (!user.Face || deferred)
        user.Face = std::make_shared<TOtherUserFace>();
    if (deferred) {
        user.Face->PendingFile = user.GetLocalFaceFile();
        user.Face->LastFrameTick = FaceTick();
    }
    return *user.Face;
}

bool IsOnline(quint8 status)
{
    return status != StatusOffline && status != StatusHide;
}

// Every frame of a GIF with its delay; nothing when it is not a GIF.
void ReadGifFrames(const QString &fileName, TOtherUserFace &face)
{
    QImageReader reader(fileName);
    if (reader.format() != "gif")
        return;
    const TPicturePlan plan = PlanPicture(reader);
    // Over the budget the face stays the toolkit's still picture.
    if (plan.Refused() || !plan.Whole)
        return;
    QList<QImage> frames;
    QList<quint32> delays;
    while (frames.size() < std::min(MaxFaceFrames, plan.Frames)) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
        const int delayMs = reader.nextImageDelay();
        delays.append(std::max<quint32>(MinFrameDelay, delayMs > 0 ? quint32(delayMs) / 10 : 0));
        if (!reader.canRead())
            break;
    }
    if (frames.isEmpty())
        return;
    face.Frames = frames;
    face.FrameDelays = delays;
    face.FrameCount = int(frames.size());
    face.FaceAnimated = true;
}

bool IsGifName(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

// The file a rebuild named: every frame of a GIF, else the toolkit's picture.
// A file that is gone or does not decode leaves the default face in place.
void LoadFace(TOtherUserFace &face)
{
    // Taken first: a file that fails is not tried again before a rebuild.
    const QString fileName = std::exchange(face.PendingFile, QString());
    if (!QFileInfo::exists(fileName))
        return;
    if (IsGifName(fileName))
        ReadGifFrames(fileName, face);
    if (face.Frames.isEmpty()) {
        const QImage image = UiServices().CreateBitmap(fileName);
        if (image.isNull())
            return;
        face.Frames = {image};
    }
    face.FaceImageBuilt = true;
}

// The user's face with a pending rebuild decoded; null before any rebuild or
// icon. Hold FaceImageLock.
TOtherUserFace *Decoded(const TOtherUser &user)
{
    TOtherUserFace *face = IsDeferred(user) ? &FaceOf(user) : user.Face.get();
    if (face && !face->PendingFile.isEmpty())
        Guarded(Site("TOtherUser.RebuildFaceImage"), [&] { LoadFace(*face); });
    return face;
}

} // namespace

std::recursive_mutex &FaceImageLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void SetFaceTickSource(std::function<qint64()> source)
{
    std::lock_guard guard(TickSourceLock);
    TickSource = std::move(source);
}

void RebuildFaceImage(TOtherUser &user)
{
    Guarded(Site("TOtherUser.RebuildFaceImage"), [&] {
        QString fileName = user.GetLocalFaceFile();
        std::lock_guard guard(FaceImageLock());
        if (!user.Face || IsDeferred(user))
            user.Face = std::make_shared<TOtherUserFace>();
        TOtherUserFace &face = *user.Face;
        face = TOtherUserFace();
        face.PendingFile = std::move(fileName);
        // The animation's clock starts at the rebuild, not at the decode.
        face.LastFrameTick = FaceTick();
    });
}

void DeferFaceImage(TOtherUser &user)
{
    Guarded(Site("TOtherUser.RebuildFaceImage"), [&] {
        std::lock_guard guard(FaceImageLock());
        DeferNewFaceImage(user);
    });
}

void DeferNewFaceImage(TOtherUser &user)
{
    user.Face = DeferredFace();
}

QImage CreateFaceIcon(const TOtherUser &user, int width, int height)
{
    return Guarded(Site("TOtherUser.CreateFaceIcon"), [&] {
        if (width <= 0 || height <= 0)
            return QImage();
        QImage picture = GetFaceImage(user);
        if (picture.isNull()) {
            const bool online = IsOnline(user.LoginStatus) || IsOnline(user.MobileLoginStatus) ||
                                IsOnline(user.ExtLoginStatus);
            picture = UiServices().DefaultFace(user.Sex == 2, !online);
        }
        if (picture.isNull())
            return QImage();
        return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    });
}

QImage GetFaceIcon(TOtherUser &user, int width, int height)
{
    return Guarded(Site("TOtherUser.GetFaceIcon"), [&] {
        std::lock_guard guard(FaceImageLock());
        TOtherUserFace &face = FaceOf(user);
        if (face.FaceIcon.isNull())
            face.FaceIcon = CreateFaceIcon(user, width, height);
        return face.FaceIcon;
    });
}

QImage GetFaceImage(const TOtherUser &user)
{
    return Guarded(Site("TOtherUser.GetFaceImage"), [&] {
        std::lock_guard guard(FaceImageLock());
        const TOtherUserFace *face = Decoded(user);
        if (!face || !face->FaceImageBuilt || face->Frames.isEmpty())
            return QImage();
        const int index = face->FrameIndex;
        return face->Frames[index >= 0 && index < face->Frames.size() ? index : 0];
    });
}

bool FaceImageBuilt(const TOtherUser &user)
{
    return Guarded(Site("TOtherUser.FaceImageBuilt"), [&] {
        std::lock_guard guard(FaceImageLock());
        const TOtherUserFace *face = Decoded(user);
        return face && face->FaceImageBuilt;
    });
}

bool NextFaceImageFrame(TOtherUser &user)
{
    return Guarded(Site("TOtherUser.NextFaceImageFrame"), [&] {
        std::lock_guard guard(FaceImageLock());
        // Only a GIF animates: the timers leave other faces undecoded, and
        // a face never built or still deferred makes no record here.
        if (!user.Face || (IsDeferred(user) && !IsGifName(user.FaceFile)))
            return false;
        TOtherUserFace &face = FaceOf(user);
        if (!face.PendingFile.isEmpty() && !IsGifName(face.PendingFile))
            return false;
        Decoded(user);
        if (!face.FaceImageBuilt || !face.FaceAnimated || face.FrameCount <= 0)
            return false;
        const qint64 now = FaceTick();
        face.FrameElapsed += now - face.LastFrameTick;
        face.LastFrameTick = now;
        // The delays were read with the frames, so the index stays in range.
        const int index = std::clamp(face.FrameIndex, 0, int(face.FrameDelays.size()) - 1);
        if (face.FrameElapsed < face.FrameDelays[index] * FrameDelayScale)
            return false;
        face.FrameElapsed = 0;
        face.FrameIndex = (index + 1) % face.FrameCount;
        return true;
    });
}

int FaceFrameDueMs(const TOtherUser &user)
{
    std::lock_guard guard(FaceImageLock());
    const TOtherUserFace *face = user.Face.get();
    if (!face || !face->FaceImageBuilt || !face->FaceAnimated || face->FrameDelays.isEmpty())
        return 0;
    const int index = std::clamp(face->FrameIndex, 0, int(face->FrameDelays.size()) - 1);
    const qint64 left = qint64(face->FrameDelays[index] * FrameDelayScale) - face->FrameElapsed;
    return int(std::max<qint64>(1, left));
}

void ResetFaceImageFrame(TOtherUser &user)
{
    Guarded(Site("TOtherUser.ResetFaceImageFrame"), [&] {
        std::lock_guard guard(FaceImageLock());
        // A face still pending or deferred starts at frame 0 when decoded.
        if (!user.Face || IsDeferred(user))
            return;
        TOtherUserFace &face = *user.Face;
        if (face.FaceImageBuilt && face.FaceAnimated && face.FrameIndex != 0)
            face.FrameIndex = 0;
    });
}
