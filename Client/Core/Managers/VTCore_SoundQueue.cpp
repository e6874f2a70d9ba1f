#include "VTCore_SoundQueue.h"

#include "VTBugReport.h"
#include "VTCore_Common.h"

#include <QTimer>

namespace
{

constexpr const char *Unit = "VTCore_SystemConfig";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

QString SoundFile(const char *name)
{
    return GetAppRoot() + QStringLiteral("Sound/") + QLatin1String(name);
}

struct TRequest {
    const char *Name;
    QString TSoundValues::*File;
};

const TRequest Requests[] = {
    {"PlaySound_Message", &TSoundValues::Message},
    {"PlaySound_GroupMessage", &TSoundValues::GroupMessage},
    {"PlaySound_RoomMessage", &TSoundValues::RoomMessage},
    {"PlaySound_WebVisitorMessage", &TSoundValues::WebVisitorMessage},
    {"PlaySound_OtherUserLogin", &TSoundValues::OtherUserLogin},
    {"PlaySound_Multimedia", &TSoundValues::Multimedia},
    {"PlaySound_ShakeWindow", &TSoundValues::ShakeWindow},
};

} // namespace

TSoundValues::TSoundValues()
    : Message(SoundFile("Message.wav")), GroupMessage(Message), RoomMessage(Message),
      WebVisitorMessage(Message), OtherUserLogin(SoundFile("OtherUserLogin.wav")),
      Multimedia(SoundFile("Multimedia.wav")), ShakeWindow(SoundFile("ShakeWindow.wav"))
{
}

TSoundOptions::TSoundOptions(int playIntervalMs) : FTimer(std::make_unique<QTimer>())
{
    FTimer->setInterval(playIntervalMs);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { OnPlayTimer(); });
    FTimer->start();
}

TSoundOptions::~TSoundOptions() = default;

void TSoundOptions::PlaySound_Message()
{
    Queue("PlaySound_Message");
}
void TSoundOptions::PlaySound_GroupMessage()
{
    Queue("PlaySound_GroupMessage");
}
void TSoundOptions::PlaySound_RoomMessage()
{
    Queue("PlaySound_RoomMessage");
}
void TSoundOptions::PlaySound_WebVisitorMessage()
{
    Queue("PlaySound_WebVisitorMessage");
}
void TSoundOptions::PlaySound_OtherUserLogin()
{
    Queue("PlaySound_OtherUserLogin");
}
void TSoundOptions::PlaySound_Multimedia()
{
    Queue("PlaySound_Multimedia");
}
void TSoundOptions::PlaySound_ShakeWindow()
{
    Queue("PlaySound_ShakeWindow");
}

QStringList TSoundOptions::SoundRequests() const
{
    return Guarded(Site("TSoundOptions.SoundRequests"), [&] { return FSoundRequests; });
}

void TSoundOptions::Queue(const char *requestName)
{
    const QByteArray method = QByteArrayLiteral("TSoundOptions.") + requestName;
    Guarded(Site(method.constData()), [&] {
        const QString name = QLatin1String(requestName);
        if (Enable && !FSoundRequests.contains(name, Qt::CaseInsensitive))
            FSoundRequests.append(name);
    });
}

QString TSoundOptions::FileOfRequest(const QString &requestName) const
{
    for (const TRequest &request : Requests)
        if (requestName.compare(QLatin1String(request.Name), Qt::CaseInsensitive) == 0)
            return this->*request.File;
    return QString();
}

void TSoundOptions::OnPlayTimer()
{
    // A failure ends this tick; what is still queued plays at the next.
    Guarded(Site("TSoundOptions.OnPlayTimer"), [&] {
        while (!FSoundRequests.isEmpty()) {
            const QString file = FileOfRequest(FSoundRequests.takeFirst());
            if (!file.isEmpty())
                PlaySoundFile(file);
        }
    });
}
