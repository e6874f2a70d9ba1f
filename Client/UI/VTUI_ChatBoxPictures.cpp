#include "VTUI_ChatBoxPictures.h"

#include "VTCore_PictureBudget.h"
#include "VTQueuedCall.h"
#include "VTUI_ChatBoxHtml.h"

#include <QFileInfo>
#include <QImageReader>
#include <deque>
#include <mutex>

TDecodedPicture DecodeChatPicture(const QString &file)
{
    TDecodedPicture picture;
    picture.File = file;
    const QFileInfo info(file);
    picture.Modified = info.lastModified();
    picture.Bytes = info.size();
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const TPicturePlan plan = PlanPicture(reader);
    if (plan.Refused()) {
        picture.Failure = plan.Refusal;
        return picture;
    }
    picture.Natural = reader.size();
    int width = 0, height = 0;
    if (!BestImgShowSize(picture.Natural, width, height)) {
        picture.Failure = QStringLiteral("No picture size");
        return picture;
    }
    picture.Shown = QSize(width, height);
    // An animation over the budget shows its first frame still.
    picture.Animated = plan.Whole && plan.Frames > 1;
    if (picture.Shown != picture.Natural)
        reader.setScaledSize(picture.Shown);
    picture.Image = reader.read();
    if (picture.Image.isNull()) {
        picture.Failure = reader.errorString();
        return picture;
    }
    // In the form a pixmap keeps, so the main thread wraps it as it is.
    picture.Image.convertTo(picture.Image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
    return picture;
}

struct TChatPictureLoader::TShared {
    std::mutex Lock;
    QObject *Receiver = nullptr; // null once the loader is gone
    TDone Done;
    std::deque<QString> Queue;
    bool Running = false; // a pool task drains the queue
};

TChatPictureLoader::TChatPictureLoader(QObject *receiver, TDone done)
    : FShared(std::make_shared<TShared>())
{
    FShared->Receiver = receiver;
    FShared->Done = std::move(done);
}

TChatPictureLoader::~TChatPictureLoader()
{
    const std::lock_guard lock(FShared->Lock);
    FShared->Receiver = nullptr;
    FShared->Queue.clear();
}

void TChatPictureLoader::Request(const QString &file)
{
    const std::lock_guard lock(FShared->Lock);
    FShared->Queue.push_back(file);
    if (FShared->Running)
        return;
    FShared->Running = true;
    StartPoolTask([shared = FShared] { Drain(shared); });
}

void TChatPictureLoader::Cancel()
{
    const std::lock_guard lock(FShared->Lock);
    FShared->Queue.clear();
}

void TChatPictureLoader::Drain(const std::shared_ptr<TShared> &shared)
{
    for (;;) {
        QString file;
        {
            const std::lock_guard lock(shared->Lock);
            if (!shared->Receiver || shared->Queue.empty()) {
                shared->Running = false;
                return;
            }
            file = shared->Queue.front();
            shared->Queue.pop_front();
        }
        TDecodedPicture picture = DecodeChatPicture(file);
        const std::lock_guard lock(shared->Lock);
        if (!shared->Receiver)
            continue; // ends at the top
        // Posted under the lock: the loader cannot go between the check and
        // the post, and a call posted to a receiver that goes is dropped.
        PostQueuedCall(shared->Receiver, [shared, picture = std::move(picture)]() mutable {
            {
                const std::lock_guard lock(shared->Lock);
                if (!shared->Receiver)
                    return;
            }
            if (shared->Done)
                shared->Done(std::move(picture));
        });
    }
}
