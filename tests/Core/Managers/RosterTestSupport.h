#pragma once
// Shared by the roster manager tests: an engine stand-in that records the
// requests and the delayed downloads, a recorder of bus topics, and login
// answers written by the test peer's roster writers.

#include "../Engine/AppRootFixture.h"

#include "BTDOC20.h"
#include "PeerRoster.h"
#include "RecordingSession.h"
#include "VTCore_BindingEvents.h"

#include <QStringList>
#include <memory>
#include <vector>

// The roster managers' session: the recording fake, with the own user online
// (status 3).
class TFakeEngine : public TRecordingSession
{
public:
    TFakeEngine() { LoginStatus = 3; }
};

// Records every fire of the given topics, in order, as "topic data value".
class TTopicRecorder
{
public:
    explicit TTopicRecorder(const QStringList &topics)
    {
        for (const QString &topic : topics)
            FEvents.push_back(std::make_unique<TBindingEvent>(
                topic,
                [this, topic](TBindingEvent *sender) {
                    Fired.append(QStringLiteral("%1 %2 %3")
                                     .arg(topic)
                                     .arg(qint64(reinterpret_cast<intptr_t>(sender->Data)))
                                     .arg(sender->Value));
                    if (OnFire)
                        OnFire();
                },
                true));
    }
    QStringList Fired;
    std::function<void()> OnFire; // runs inside each handler

private:
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
};

// A login answer holding what write puts under its top node.
template <class Write> std::unique_ptr<TBTDOC20> MakeAnswer(Write &&write)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(QStringLiteral("Users.Login[ACK]"));
    doc->TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    write(*doc->TopNode());
    return doc;
}

inline TestPeer::TRosterUser RosterUser(qint32 id, qint32 departId, qint32 status = 0)
{
    TestPeer::TRosterUser u;
    u.UserId = id;
    u.UserName = QStringLiteral("user%1").arg(id);
    u.NickName = QStringLiteral("nick%1").arg(id);
    u.ActualName = QStringLiteral("Name%1").arg(id);
    u.DepartId = departId;
    u.LoginStatus = status;
    return u;
}
