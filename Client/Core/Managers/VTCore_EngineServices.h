#pragma once
// What the roster managers (departments, contacts, groups, rooms, recent
// items) need of the engine: the session state, the main connection, the
// logged-in user and the delayed-download queue. The engine hands one to each
// manager it creates; tests hand a fake.

#include <QString>
#include <QtGlobal>

class TBTDOC20;

class IEngineServices
{
public:
    virtual ~IEngineServices() = default;

    // Requests are built only while this holds.
    virtual bool Logined() const = 0;
    // Sends one command document uncompressed on the main connection; the
    // caller keeps the document.
    virtual void SendMainCmdData(const TBTDOC20 &document) = 0;
    // The logged-in user.
    virtual qint32 CurrentUserId() const = 0;
    virtual quint8 CurrentUserLoginStatus() const = 0;
    // Queues a profile request and/or picture downloads for one user (one
    // queued item per user; later calls merge into it).
    virtual void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                           const QString &photoFile) = 0;
};
