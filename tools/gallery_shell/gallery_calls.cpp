#include "gallery_calls.h"

#include "../../tests/Main/support/TestP2PManagers.h"
#include "CallPages.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "GallerySession.h"
#include "MediaType.h"
#include "VTCore_AVChatFrames.h"
#include "VTCore_CurrentUser.h"
#include "gallery_scenes.h"

#include <QApplication>
#include <QtMath>

#include <memory>
#include <vector>

namespace
{

constexpr qint32 PeerId = 10002;

TOtherUserPtr SceneUser(qint32 id)
{
    auto user = std::make_shared<TOtherUser>();
    user->UserId = id;
    user->NickName = QStringLiteral(u"陈芳");
    user->Sex = 2;
    user->LoginStatus = 1;
    return user;
}

// The frames the scene's window draws; the scene keeps them (the call
// manager lets alone records it did not make).
struct TSceneCall {
    std::vector<std::unique_ptr<TAudioReplayData>> Voice;
    std::vector<std::unique_ptr<TVideoReplayData>> Pictures;
    // Half a second of a voice in both directions, louder remotely.
    void Speak(QObject &to)
    {
        for (int frame = 0; frame < 10; ++frame)
            for (const auto &[message, amplitude] :
                 {std::pair{WM_LOCALAUDIODATA, 9000.0}, std::pair{WM_REMOTEAUDIODATA, 20000.0}}) {
                auto record = std::make_unique<TAudioReplayData>();
                record->Data.resize(640);
                auto *samples = reinterpret_cast<qint16 *>(record->Data.data());
                for (int i = 0; i < 320; ++i) {
                    const double t = (frame * 320 + i) / 16000.0;
                    samples[i] = qint16(amplitude * std::sin(2 * M_PI * 220 * t) *
                                        (0.5 + 0.5 * std::sin(2 * M_PI * 3 * t)));
                }
                record->Size = 640;
                QCoreApplication::postEvent(&to, new TAVChatFrameEvent(message, record.get()));
                Voice.push_back(std::move(record));
            }
        QApplication::processEvents();
    }
    // A picture each way: a warm gradient remotely, a cool one locally.
    void Show(QObject &to)
    {
        for (const auto &[message, warm] :
             {std::pair{WM_LOCALVIDEODATA, false}, std::pair{WM_REMOTEVIDEODATA, true}}) {
            constexpr int width = 352, height = 288;
            auto record = std::make_unique<TVideoReplayData>();
            record->MediaType =
                std::make_shared<const TMediaType>(VideoMediaType(width, height, 24, 25));
            record->Data.resize(width * height * 3);
            auto *bgr = reinterpret_cast<uchar *>(record->Data.data());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    uchar *p = bgr + (y * width + x) * 3;
                    const int ring = (qAbs(x - width / 2) + qAbs(y - height / 2)) % 64 < 4;
                    p[0] = uchar(warm ? 60 + y / 3 : 200 - y / 3);
                    p[1] = uchar(ring ? 255 : 80 + x / 4);
                    p[2] = uchar(warm ? 220 - x / 4 : 60 + x / 4);
                }
            record->Size = int32_t(record->Data.size());
            QCoreApplication::postEvent(&to, new TAVChatFrameEvent(message, record.get()));
            Pictures.push_back(std::move(record));
        }
        QApplication::processEvents();
    }
};

} // namespace

int RenderChatCallScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TCurrentUser own;
    own.NickName = QStringLiteral(u"张明");
    TSessionParts parts;
    parts.CurrentUser = &own;
    // The calls the scenes' windows find, held by a real call manager over a
    // recording connection; the stages the peer-to-peer road would reach are
    // set on the call.
    SessionTest::TP2PManagers managers;
    managers.AddTo(parts);
    TClientSession session(SceneParts(parts, SceneUser));
    using TStage = TP2PSession::TStage;
    struct Scene {
        const char *Name;
        bool IsCaller;
        TStage Stage;
        bool PeerAccepts = false;
    };
    const Scene scenes[] = {
        {"calling", true, TStage::Offered},        {"called", false, TStage::Offered},
        {"accepted", true, TStage::Offered, true}, {"connecting", false, TStage::Accepted},
        {"talking", false, TStage::Started},
    };
    for (const bool voice : {true, false}) {
        for (const Scene &scene : scenes) {
            managers.Drop({PeerId});
            if (scene.IsCaller)
                managers.Calls.Request(PeerId, true, !voice, nullptr, 0, 0, 0, 0);
            else
                managers.OfferCall(PeerId, voice);
            const auto stage = [&](TStage to) {
                if (const TAVChatSessionPtr call = managers.Calls.FindSession(PeerId, true))
                    call->Stage = to;
            };
            stage(scene.Stage);
            TSceneCall call;
            TChatLinks links;
            links.Form = DefaultChatFormSeams();
            TChatWindows windows(session, links);
            TfrmChat *window = windows.Open(PeerId);
            if (!window) {
                ++failures;
                continue;
            }
            if (scene.PeerAccepts) {
                stage(TStage::Accepted);
                emit session.AVChatAccepted(PeerId, true);
            }
            if (scene.Stage == TStage::Started)
                voice ? call.Speak(window->Calls()) : call.Show(window->Calls());
            const QString name = QStringLiteral("chatcall-%1-%2")
                                     .arg(voice ? QStringLiteral("voice") : QStringLiteral("video"),
                                          QLatin1String(scene.Name));
            failures += !camera.Save(*window, name);
        }
    }
    return failures;
}
