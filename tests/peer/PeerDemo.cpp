#include "PeerDemo.h"

#include "PeerLogin.h"
#include "SHA1.h"

#include <algorithm>

namespace TestPeer
{

namespace
{
constexpr int DemoAccountCount = 5;
}

TDemoOrganisation MakeDemoOrganisation(int users)
{
    TRosterShape shape;
    shape.DepartmentUsers = std::max(10, users);
    shape.Departments = std::max(3, shape.DepartmentUsers / 10);
    shape.Contacts = std::min(40, shape.DepartmentUsers - 1);
    shape.MembersPerGroup = std::min(10, shape.DepartmentUsers);
    TDemoOrganisation organisation;
    organisation.Roster = MakeRoster(shape);
    for (const TRosterUser &user : std::as_const(organisation.Roster.DepartmentUsers)) {
        if (organisation.Accounts.size() == DemoAccountCount)
            break;
        organisation.Accounts.append({user.UserId, user.UserName, user.ActualName});
    }
    return organisation;
}

TDemoPeer::TDemoPeer(int users, QString password)
    : FOrganisation(MakeDemoOrganisation(users)), FPassword(std::move(password))
{
}

TDemoPeer::~TDemoPeer()
{
    Stop();
}

bool TDemoPeer::Start()
{
    if (!FServer.Start() || !FBlock.Start())
        return false;
    // The safe session and the logout as the login script plays them; the
    // login answers each account with its own profile.
    InstallLoginScript(FServer, TLoginScript());
    FServer.Script().On(QStringLiteral("Users.Login"),
                        [this](const TBTDOC20 &request) { return AnswerLogin(request); });
    const qint32 owner =
        FOrganisation.Accounts.isEmpty() ? 0 : FOrganisation.Accounts.first().UserId;
    FRosterService = std::make_unique<TPeerRosterService>(FOrganisation.Roster, owner);
    FRosterService->Install(FServer.Script());
    return true;
}

void TDemoPeer::Stop()
{
    FServer.Stop();
    FBlock.Stop();
}

QList<TPeerMessage> TDemoPeer::AnswerLogin(const TBTDOC20 &request) const
{
    const QString loginName = request.ReadString(QStringLiteral("LoginName"));
    const QString digest = request.ReadString(QStringLiteral("Password"));

    TLoginAnswerBuilder answer;
    const auto account = std::find_if(
        FOrganisation.Accounts.cbegin(), FOrganisation.Accounts.cend(), [&](const TDemoAccount &a) {
            return a.LoginName.compare(loginName, Qt::CaseInsensitive) == 0 ||
                   QString::number(a.UserId) == loginName;
        });
    if (account == FOrganisation.Accounts.cend())
        return {answer.ErrorCode(UnknownAccountCode).Message()};
    if (digest.compare(SHA1Print(SHA1String(FPassword)), Qt::CaseInsensitive) != 0)
        return {answer.ErrorCode(WrongPasswordCode).Message()};

    TPeerUser user;
    user.UserId = account->UserId;
    user.UserName = account->LoginName;
    user.ActualName = account->ActualName;
    user.NickName = account->ActualName;
    user.Signature = QStringLiteral(u"欢迎使用");
    const TPeerRoster roster = FRosterService ? FRosterService->Roster() : FOrganisation.Roster;
    answer.User(user).Ports(FBlock.Port(), 0).AddSection([roster](TBTNode20 &answerTop) {
        AppendRosterNodes(answerTop, roster);
    });
    return {answer.Message()};
}

} // namespace TestPeer
