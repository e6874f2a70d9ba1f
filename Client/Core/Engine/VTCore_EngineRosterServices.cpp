#include "VTCore_EngineRosterServices.h"

#include "VTCore_CurrentUser.h"
#include "VTCore_VelotalkClient.h"

bool TEngineRosterServices::Logined() const
{
    return FClient.Logined();
}

void TEngineRosterServices::SendMainCmdData(const TBTDOC20 &document)
{
    FClient.SendMainCmdData(document);
}

qint32 TEngineRosterServices::CurrentUserId() const
{
    return FClient.CurrentUser().UserId;
}

quint8 TEngineRosterServices::CurrentUserLoginStatus() const
{
    return FClient.CurrentUser().LoginStatus;
}

void TEngineRosterServices::DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                                      const QString &photoFile)
{
    FClient.DelayDown(userId, getUserInfo, faceFile, photoFile);
}
