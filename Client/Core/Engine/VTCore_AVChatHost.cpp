#include "VTCore_AVChatHost.h"

#include "VTCore_Contacts.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"

QString TEngineAVChatHost::P2PServerHost() const
{
    return FClient.SystemConfig().NetworkOptions.CurrentNetwork().Address;
}

int TEngineAVChatHost::P2PServerPort() const
{
    return FClient.ServerInfo().P2PService;
}

int TEngineAVChatHost::MicDeviceID() const
{
    return FClient.SystemConfig().MultimediaOptions.MicDeviceID;
}

int TEngineAVChatHost::CameraDeviceID() const
{
    return FClient.SystemConfig().MultimediaOptions.CameraDeviceID;
}

int TEngineAVChatHost::SpeakerDeviceID() const
{
    return FClient.SystemConfig().MultimediaOptions.SpeakerDeviceID;
}

bool TEngineAVChatHost::KnownCaller(qint32 userId, const QString &nickName,
                                    const QString &actualName)
{
    TContactManager *contacts = FClient.ContactManager();
    if (!contacts)
        return false;
    contacts->StrangerNeeded(userId, QString(), nickName, actualName, true);
    return contacts->FindContact(QString::number(userId), true) != nullptr;
}
