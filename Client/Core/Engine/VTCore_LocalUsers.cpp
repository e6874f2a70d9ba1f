#include "VTCore_LocalUsers.h"

#include "AES.h"
#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_DocReader.h"
#include "VTCore_LoginParams.h"
#include "VTCore_OptionsXml.h"
#include "VTException.h"

namespace
{

constexpr const char *Unit = "VTCore_VelotalkClient";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

const QString RootName = QStringLiteral("LocalUsers");
const QString ItemName = QStringLiteral("Item");

// The elements of one "Item", in file order.
enum TElement {
    LoginName,
    Password,
    LoginStatus,
    RememberPWD,
    AutoLogin,
    UserId,
    UserName,
    NickName,
    ActualName,
    FaceFile,
    UserRoot,
    ElementCount
};
const QString ElementNames[ElementCount] = {
    QStringLiteral("LoginName"),   QStringLiteral("Password"),  QStringLiteral("LoginStatus"),
    QStringLiteral("RememberPWD"), QStringLiteral("AutoLogin"), QStringLiteral("UserId"),
    QStringLiteral("UserName"),    QStringLiteral("NickName"),  QStringLiteral("ActualName"),
    QStringLiteral("FaceFile"),    QStringLiteral("UserRoot"),
};

// The stored passwords are reversible, so the file is its owner's alone.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// One "Item" of the file; null when an element is missing or no user root
// results.
TLocalUserPtr ReadItem(const QDomElement &item, const QString &keyText)
{
    QString texts[ElementCount];
    for (int i = 0; i < ElementCount; ++i) {
        const QDomElement element = OptionsXml::ChildElement(item, ElementNames[i]);
        if (element.isNull())
            return nullptr;
        texts[i] = element.text().trimmed();
    }
    auto user = std::make_shared<TLocalUser>();
    user->LoginName = texts[LoginName];
    user->LoginStatus = StrToLoginStatus(texts[LoginStatus]);
    user->RememberPWD = TextToBool(texts[RememberPWD]);
    user->AutoLogin = TextToBool(texts[AutoLogin]);
    user->UserId = OptionsXml::ParseInt(texts[UserId]).value_or(0);
    user->UserName = texts[UserName];
    user->NickName = texts[NickName];
    user->ActualName = texts[ActualName];
    user->FaceFile = texts[FaceFile];
    user->UserRoot = ExpandAppRoot(texts[UserRoot]);
    if (user->UserRoot.isEmpty() && user->UserId != 0)
        user->UserRoot = TCurrentUser::DefaultUserRoot(user->UserId);
    if (user->UserRoot.isEmpty())
        return nullptr;
    if (!texts[Password].isEmpty()) {
        try {
            user->Password = DecryptString(texts[Password], keyText);
        } catch (const Exception &) {
            // Only this password is lost: the entry and those after it stay.
            // Nothing of the stored text goes to the report.
            user->Password.clear();
            user->RememberPWD = false;
            TVTBugReport::ReportError(QStringLiteral("The stored password cannot be deciphered"),
                                      QString::fromLatin1(CorePackage), QString::fromLatin1(Unit),
                                      QStringLiteral("TLocalUserManager.LoadLocalUsers"),
                                      QString::number(user->UserId));
        }
    }
    return user;
}

void WriteItem(QDomElement &root, const TLocalUser &user, const QString &keyText)
{
    QDomElement item = OptionsXml::AddElement(root, ItemName);
    const QString texts[ElementCount] = {
        user.LoginName,
        user.RememberPWD ? EncryptString(user.Password, keyText) : QString(),
        LoginStatusToStr(user.LoginStatus),
        OptionsXml::BoolText(user.RememberPWD),
        OptionsXml::BoolText(user.AutoLogin),
        OptionsXml::IntText(user.UserId),
        user.UserName,
        user.NickName,
        user.ActualName,
        user.FaceFile,
        OptionsXml::StorePath(user.UserRoot),
    };
    for (int i = 0; i < ElementCount; ++i)
        OptionsXml::AddTextElement(item, ElementNames[i], texts[i]);
}

} // namespace

TLocalUserManager::TLocalUserManager(const TLoginParams &loginParams, TCurrentUser &currentUser)
    : FLoginParams(loginParams), FCurrentUser(currentUser),
      FKeyText(OptionsXml::SavedPasswordKeyText)
{
}

TLocalUserManager::~TLocalUserManager()
{
    InternalClearLocalUsers();
}

QString TLocalUserManager::FileName()
{
    return GetAppRoot() + QStringLiteral("Config/LocalUsers.xml");
}

void TLocalUserManager::LoadLocalUsers()
{
    Guarded(Site("TLocalUserManager.LoadLocalUsers"), [&] {
        InternalClearLocalUsers();
        QDomDocument doc;
        if (!OptionsXml::LoadDocument(FileName(), doc))
            return;
        // Every child counts as an item, whatever its name.
        for (const QDomElement &child : OptionsXml::ChildElements(doc.documentElement()))
            if (TLocalUserPtr user = ReadItem(child, FKeyText))
                FLocalUsers.append(user);
    });
}

void TLocalUserManager::SaveLocalUsers() const
{
    Guarded(Site("TLocalUserManager.SaveLocalUsers"), [&] {
        QDomDocument doc = OptionsXml::NewDocument(RootName);
        QDomElement root = doc.documentElement();
        for (const TLocalUserPtr &user : FLocalUsers)
            WriteItem(root, *user, FKeyText);
        OptionsXml::SaveDocument(doc, FileName(), OwnerOnly);
    });
}

TLocalUserPtr TLocalUserManager::FindLocalUser(qint32 userId) const
{
    return Guarded(Site("TLocalUserManager.FindLocalUser"), [&]() -> TLocalUserPtr {
        for (const TLocalUserPtr &user : FLocalUsers)
            if (user->UserId == userId)
                return user;
        return nullptr;
    });
}

void TLocalUserManager::DeleteLocalUser(qint32 userId)
{
    Guarded(Site("TLocalUserManager.DeleteLocalUser"), [&] {
        const TLocalUserPtr user = FindLocalUser(userId);
        if (!user)
            return;
        FLocalUsers.removeOne(user);
        SaveLocalUsers();
    });
}

void TLocalUserManager::InternalClearLocalUsers()
{
    Guarded(Site("TLocalUserManager.InternalClearLocalUsers"), [&] { FLocalUsers.clear(); });
}

void TLocalUserManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TLocalUserManager.InitWhenLoginSuccess"), [&] {
        const TDocReader fields(doc);
        TLoginUserData answer;
        answer.UserId = fields.Int32(QStringLiteral("userdata_userid"));
        answer.UserName = fields.Text(QStringLiteral("userdata_username"), QString());
        answer.NickName = fields.Text(QStringLiteral("userdata_nickname"), QString());
        answer.ActualName = fields.Text(QStringLiteral("userdata_actualname"), QString());
        answer.FaceFile = fields.Text(QStringLiteral("userdata_facefile"), QString());
        InitWhenLoginSuccess(answer);
    });
}

void TLocalUserManager::InitWhenLoginSuccess(const TLoginUserData &answer)
{
    Guarded(Site("TLocalUserManager.InitWhenLoginSuccess"), [&] {
        TLocalUserPtr user = FindLocalUser(answer.UserId);
        const bool known = user != nullptr;
        if (known)
            FLocalUsers.removeOne(user);
        else
            user = std::make_shared<TLocalUser>();
        user->LoginName = FLoginParams.LoginName;
        user->Password = FLoginParams.Password;
        user->LoginStatus = FLoginParams.LoginStatus;
        user->RememberPWD = FLoginParams.RememberPWD;
        user->AutoLogin = FLoginParams.AutoLogin;
        user->UserId = answer.UserId;
        user->UserName = answer.UserName;
        user->NickName = answer.NickName;
        user->ActualName = answer.ActualName;
        user->FaceFile = answer.FaceFile;
        // A stored user root takes precedence over the default one.
        if (known)
            FCurrentUser.UserRoot = user->UserRoot;
        else
            user->UserRoot = FCurrentUser.UserRoot;
        FLocalUsers.prepend(user);
        SaveLocalUsers();
    });
}
