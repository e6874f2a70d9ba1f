#include "PeerAccount.h"

namespace TestPeer
{

namespace
{

constexpr qint32 NoProtection = 5, WrongOldPassword = 10;

void BeginAnswer(TBTDOC20 &doc, const QString &request, qint32 code)
{
    doc.SetName(request + QStringLiteral("[ACK]"));
    doc.TopNode()->AddInt32(QStringLiteral("errorcode"), code);
}

TPeerMessage Answer(const QString &request, qint32 code)
{
    TBTDOC20 doc;
    BeginAnswer(doc, request, code);
    return MakeMessage(doc);
}

// The request's own fields back, as the server confirms what it stored.
QList<TPeerMessage> Echo(const TBTDOC20 &request, const QStringList &texts,
                         const QStringList &numbers)
{
    TBTDOC20 doc;
    BeginAnswer(doc, request.Name(), 0);
    for (const QString &name : texts)
        doc.TopNode()->AddWideString(name, request.ReadString(name));
    for (const QString &name : numbers)
        doc.TopNode()->AddInt16(name, qint16(request.ReadInt32(name)));
    return {MakeMessage(doc)};
}

} // namespace

void TPeerAccount::Install(TPeerScript &script)
{
    script.On(QStringLiteral("Users.ChangeUserInfo"), [](const TBTDOC20 &request) {
        return Echo(request,
                    {"nickname", "signature", "actualname", "telephone", "mobile", "fax", "email",
                     "roomnumber", "carnumber", "jobtitle", "jobnumber"},
                    {"sex"});
    });
    script.On(QStringLiteral("Users.UpdateUserJoinSetting"), [](const TBTDOC20 &request) {
        return Echo(request, {"joinquestion", "joinanswer"}, {"onlyfindmebyid", "joinsetting"});
    });
    script.On(QStringLiteral("Users.ChangePassword"),
              [this](const TBTDOC20 &request) { return ChangePassword(request); });
    script.On(QStringLiteral("Users.GetPwdProtection"),
              [this](const TBTDOC20 &) { return GetPwdProtection(); });
    script.On(QStringLiteral("Users.ValidatePwdProtection"),
              [this](const TBTDOC20 &request) { return ValidatePwdProtection(request); });
    script.On(QStringLiteral("Users.SetPwdProtection"),
              [this](const TBTDOC20 &request) { return SetPwdProtection(request); });
}

void TPeerAccount::SetPasswordCode(std::optional<qint32> code)
{
    std::lock_guard lock(FLock);
    FState.PasswordCode = code;
}

TAccountState TPeerAccount::State() const
{
    std::lock_guard lock(FLock);
    return FState;
}

QList<TPeerMessage> TPeerAccount::ChangePassword(const TBTDOC20 &request)
{
    std::lock_guard lock(FLock);
    const QString oldDigest = request.ReadString(QStringLiteral("oldpassword"));
    if (!FState.PasswordDigest.isEmpty() &&
        oldDigest.compare(FState.PasswordDigest, Qt::CaseInsensitive) != 0)
        return {Answer(request.Name(), WrongOldPassword)};
    if (!FState.PasswordCode)
        return {};
    if (*FState.PasswordCode == 0 && !FState.PasswordDigest.isEmpty())
        FState.PasswordDigest = request.ReadString(QStringLiteral("newpassword"));
    return {Answer(request.Name(), *FState.PasswordCode)};
}

QList<TPeerMessage> TPeerAccount::GetPwdProtection()
{
    std::lock_guard lock(FLock);
    const QString name = QStringLiteral("Users.GetPwdProtection");
    if (FState.Question.isEmpty())
        return {Answer(name, NoProtection)};
    TBTDOC20 doc;
    BeginAnswer(doc, name, 0);
    doc.TopNode()->AddWideString(QStringLiteral("question1"), FState.Question);
    doc.TopNode()->AddWideString(QStringLiteral("question2"), QString());
    doc.TopNode()->AddWideString(QStringLiteral("question3"), QString());
    return {MakeMessage(doc)};
}

QList<TPeerMessage> TPeerAccount::ValidatePwdProtection(const TBTDOC20 &request)
{
    std::lock_guard lock(FLock);
    const bool right = request.ReadString(QStringLiteral("answer1")) == FState.Answer;
    return {Answer(request.Name(), right ? 0 : 1)};
}

// A set with an empty question or answer is refused, and a refused set is
// answered with a code the client takes as no answer.
QList<TPeerMessage> TPeerAccount::SetPwdProtection(const TBTDOC20 &request)
{
    std::lock_guard lock(FLock);
    const QString question = request.ReadString(QStringLiteral("question1"));
    const QString answer = request.ReadString(QStringLiteral("answer1"));
    if (question.isEmpty() || answer.isEmpty())
        return {Answer(request.Name(), 1)};
    FState.Question = question;
    FState.Answer = answer;
    return {Answer(request.Name(), 0)};
}

} // namespace TestPeer
