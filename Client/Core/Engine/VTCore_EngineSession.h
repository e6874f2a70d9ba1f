#pragma once
// The engine as the managers see it: the session (ISession) and the delayed
// downloads (IDelayDown). One per engine, handed to every manager it builds.

#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"

class TVelotalkClient;

class TEngineSession final : public ISession, public IDelayDown
{
public:
    explicit TEngineSession(TVelotalkClient &client) : FClient(client) {}

    bool Logined() const override;
    qint32 CurrentUserId() const override;
    quint8 CurrentUserLoginStatus() const override;
    TDateTime CurrentServerTime() const override;
    QString UserRoot() const override;
    void SendRequest(const TBTDOC20 &document) override;

    void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                   const QString &photoFile) override;

private:
    TVelotalkClient &FClient;
};
