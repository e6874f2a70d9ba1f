#pragma once
// The one fake session of the manager tests: it records every request sent
// and every delayed download, and answers the session's questions from its
// fields. Main thread.

#include "BTDOC20.h"
#include "VTCore_DelayDown.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"

#include <QStringList>
#include <memory>
#include <vector>

class TRecordingSession : public ISession, public IDelayDown
{
public:
    bool Logined() const override { return IsLogined; }
    qint32 CurrentUserId() const override { return UserId; }
    quint8 CurrentUserLoginStatus() const override { return LoginStatus; }
    TDateTime CurrentServerTime() const override { return ServerTime; }
    QString UserRoot() const override { return UserRootPath; }
    void SendRequest(const TBTDOC20 &document) override
    {
        auto copy = std::make_shared<TBTDOC20>();
        copy->Assign(document);
        Sent.push_back(copy);
    }
    void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                   const QString &photoFile) override
    {
        Delayed.DelayDown(userId, getUserInfo, faceFile, photoFile);
    }

    QStringList SentNames() const
    {
        QStringList names;
        for (const auto &doc : Sent)
            names.append(doc->Name());
        return names;
    }
    // The documents sent with that name.
    std::vector<std::shared_ptr<TBTDOC20>> SentNamed(const QString &name) const
    {
        std::vector<std::shared_ptr<TBTDOC20>> found;
        for (const auto &doc : Sent)
            if (doc->Name() == name)
                found.push_back(doc);
        return found;
    }
    const TBTDOC20 &Last() const { return *Sent.back(); }

    bool IsLogined = true;
    qint32 UserId = 10001;
    quint8 LoginStatus = 1;
    TDateTime ServerTime = 45000.5; // 2023-03-16 12:00
    QString UserRootPath;
    std::vector<std::shared_ptr<TBTDOC20>> Sent;
    TDelayDownItemList Delayed;
};
