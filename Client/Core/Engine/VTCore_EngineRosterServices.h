#pragma once
// The engine as seen by the roster managers (IEngineServices): the session,
// the main connection, the logged-in user and the delayed downloads.

#include "VTCore_EngineServices.h"

class TVelotalkClient;

class TEngineRosterServices final : public IEngineServices
{
public:
    explicit TEngineRosterServices(TVelotalkClient &client) : FClient(client) {}

    bool Logined() const override;
    void SendMainCmdData(const TBTDOC20 &document) override;
    qint32 CurrentUserId() const override;
    quint8 CurrentUserLoginStatus() const override;
    void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                   const QString &photoFile) override;

private:
    TVelotalkClient &FClient;
};
