#pragma once
// The sound options: the switch and the seven sound files, and the queue of
// sound requests that a 500 ms timer plays on the thread that created the
// options (the main thread).

#include <QString>
#include <QStringList>
#include <memory>

class QTimer;

struct TSoundValues {
    TSoundValues();

    bool Enable = true; // requests are queued only while on
    QString Message;
    QString GroupMessage;
    QString RoomMessage;
    QString WebVisitorMessage;
    QString OtherUserLogin;
    QString Multimedia;
    QString ShakeWindow;
    friend bool operator==(const TSoundValues &, const TSoundValues &) = default;
};

class TSoundOptions : public TSoundValues
{
public:
    static constexpr int PlayInterval = 500; // ms

    // Starts the play timer; playIntervalMs is shortened by tests only.
    explicit TSoundOptions(int playIntervalMs = PlayInterval);
    ~TSoundOptions();
    TSoundOptions(const TSoundOptions &) = delete;
    TSoundOptions &operator=(const TSoundOptions &) = delete;

    // Queue the request of that name (once, until it is played).
    void PlaySound_Message();
    void PlaySound_GroupMessage();
    void PlaySound_RoomMessage();
    void PlaySound_WebVisitorMessage();
    void PlaySound_OtherUserLogin();
    void PlaySound_Multimedia();
    void PlaySound_ShakeWindow();

    // Pending request names in arrival order.
    QStringList SoundRequests() const;

    // One tick: starts the file of every pending request in arrival order
    // (each start ends the sound still playing; a missing file starts
    // nothing).
    void OnPlayTimer();

private:
    void Queue(const char *requestName);
    QString FileOfRequest(const QString &requestName) const;

    QStringList FSoundRequests;
    std::unique_ptr<QTimer> FTimer;
};
