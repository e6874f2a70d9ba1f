#include "PersonFaces.h"

#include "VTCore_OtherUserFace.h"

#include <mutex>

TPersonFace StepPersonFace(TOtherUser &user, TFaceStep step)
{
    TPersonFace face;
    std::lock_guard faceLock(FaceImageLock());
    if (!FaceImageBuilt(user))
        return face;
    face.Animated = user.Face && user.Face->FaceAnimated;
    if (face.Animated) {
        if (step == TFaceStep::Next) {
            face.Moved = NextFaceImageFrame(user);
            face.DueMs = FaceFrameDueMs(user);
        } else if (step == TFaceStep::Reset)
            ResetFaceImageFrame(user);
    }
    face.Frame = GetFaceImage(user);
    return face;
}

TPersonFace ReadPersonFace(const std::weak_ptr<TOtherUser> &user, TFaceStep step)
{
    const std::shared_ptr<TOtherUser> held = user.lock();
    return held ? StepPersonFace(*held, step) : TPersonFace{};
}
