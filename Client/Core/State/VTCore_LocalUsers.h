#pragma once
// The remembered logins of the installation ("Config/LocalUsers.xml"), most
// recent first, as the login window offers them. Used on the main thread.

#include <QList>
#include <QString>
#include <memory>

class TBTDOC20;
class TCurrentUser;
class TLoginParams;

struct TLocalUser {
    QString LoginName;
    QString Password; // in clear, in memory only; stored enciphered when remembered
    quint8 LoginStatus = 1;
    bool RememberPWD = false;
    bool AutoLogin = false;
    qint32 UserId = 0;
    QString UserName;
    QString NickName;
    QString ActualName;
    QString FaceFile; // server file name of the face
    QString UserRoot; // the user's own folder
};
using TLocalUserPtr = std::shared_ptr<TLocalUser>;

// What the login answer says of the user who has just logged in.
struct TLoginUserData {
    qint32 UserId = 0;
    QString UserName;
    QString NickName;
    QString ActualName;
    QString FaceFile;
};

class TLocalUserManager
{
public:
    // The login parameters and the current user belong to the engine and
    // outlive this object.
    TLocalUserManager(const TLoginParams &loginParams, TCurrentUser &currentUser);
    ~TLocalUserManager();
    TLocalUserManager(const TLocalUserManager &) = delete;
    TLocalUserManager &operator=(const TLocalUserManager &) = delete;

    // "Config/LocalUsers.xml" under the installation root.
    static QString FileName();

    // The key text of the stored passwords (from the start-up setting).
    QString KeyText() const { return FKeyText; }
    void SetKeyText(const QString &keyText) { FKeyText = keyText; }

    QList<TLocalUserPtr> LocalUsers() const { return FLocalUsers; }

    // Replaces the list from the file.
    void LoadLocalUsers();
    // Writes the file, readable by its owner only.
    void SaveLocalUsers() const;
    // The first remembered login with that id, or null.
    TLocalUserPtr FindLocalUser(qint32 userId) const;
    // Removes that entry and rewrites the file; nothing when there is none.
    void DeleteLocalUser(qint32 userId);
    void InternalClearLocalUsers();

    // Updates (or adds) the entry of the user who has just logged in from the
    // login parameters and the answer, moves it to the front and saves. A
    // stored user root becomes the current user's.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    void InitWhenLoginSuccess(const TLoginUserData &answer);

private:
    const TLoginParams &FLoginParams;
    TCurrentUser &FCurrentUser;
    QString FKeyText;
    QList<TLocalUserPtr> FLocalUsers;
};
