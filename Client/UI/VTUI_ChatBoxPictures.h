#pragma once
// The transcript's message pictures, decoded on a worker thread: a message
// of many pictures is shown at once with the waiting picture in their
// places, and each picture takes its place when it has been read. The
// worker only reads files into images; what it made comes back to the
// box's thread through a queued call, where the box puts it into its
// document. A box that goes while pictures are still being read gets
// nothing more.

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

// What the worker made of one picture file.
struct TDecodedPicture {
    QString File;
    QSize Natural;         // the picture's own size, invalid when it is none
    QSize Shown;           // as the transcript shows it (at most the widest it shows)
    QImage Image;          // at the shown size: a still picture, or an animation's first frame,
                           // premultiplied when it has an alpha channel
    bool Animated = false; // whole within the picture budget: the box runs it as a movie
    QDateTime Modified;    // the file as it was read
    qint64 Bytes = 0;
    QString Failure; // why it cannot be shown, empty when it can
    bool Ok() const { return !Image.isNull(); }
};

// Reads a picture file for the transcript within the picture budget: its
// header first, then the pixels at the shown size (a big picture is never
// held at its own size when the reader can scale while it reads).
TDecodedPicture DecodeChatPicture(const QString &file);

// The pictures one box waits for: files are read one after another, in the
// order asked, on a thread of the pool; each result is handed to done on
// receiver's thread.
class TChatPictureLoader
{
public:
    using TDone = std::function<void(TDecodedPicture picture)>;
    TChatPictureLoader(QObject *receiver, TDone done);
    // Nothing is handed over after it (a file being read is read to its end).
    ~TChatPictureLoader();
    TChatPictureLoader(const TChatPictureLoader &) = delete;
    TChatPictureLoader &operator=(const TChatPictureLoader &) = delete;

    void Request(const QString &file);
    // Forgets the files not being read yet.
    void Cancel();

private:
    struct TShared;
    static void Drain(const std::shared_ptr<TShared> &shared);
    std::shared_ptr<TShared> FShared;
};
