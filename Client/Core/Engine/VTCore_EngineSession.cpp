#include "VTCore_EngineSession.h"

#include "VTCore_CurrentUser.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_VelotalkClient.h"

bool TEngineSession::Logined() const
{
    return FClient.Logined();
}

qint32 TEngineSession::CurrentUserId() const
{
    return FClient.CurrentUser().UserId;
}

quint8 TEngineSession::CurrentUserLoginStatus() const
{
    return FClient.CurrentUser().LoginStatus;
}

TDateTime TEngineSession::CurrentServerTime() const
{
    return FClient.ServerInfo().GetCurrentServerTime();
}

QString TEngineSession::UserRoot() const
{
    return FClient.CurrentUser().GetUserRoot();
}

void TEngineSession::SendRequest(const TBTDOC20 &document)
{
    FClient.SendMainCmdData(document);
}

void TEngineSession::DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                               const QString &photoFile)
{
    FClient.DelayDown(userId, getUserInfo, faceFile, photoFile);
}
