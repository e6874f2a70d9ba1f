#include "PeerLogin.h"

#include "DateTime.h"

namespace TestPeer
{

namespace
{

const QString ServerInfoDir = QStringLiteral("ServerInfo");

TPeerMessage SafeSessionAnswer(const TLoginScript &script)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.CreateSafeSession[ACK]"));
    TBTNode20 *top = doc.TopNode();
    top->AddInt32(QStringLiteral("errorcode"), 0);
    top->AddAnsiString(QStringLiteral("serverpublickey"), QStringLiteral("SPK-peer"));
    top->AddAnsiString(QStringLiteral("sessionkey"),
                       script.SafeSession == TLoginScript::EmptySessionKey
                           ? QString()
                           : QStringLiteral("SK-peer"));
    return MakeMessage(doc);
}

} // namespace

TLoginAnswerBuilder &TLoginAnswerBuilder::ErrorCode(qint32 code)
{
    FErrorCode = code;
    return *this;
}

TLoginAnswerBuilder &TLoginAnswerBuilder::User(const TPeerUser &user)
{
    FUser = user;
    return *this;
}

TLoginAnswerBuilder &TLoginAnswerBuilder::Ports(int subCmd, int p2pService, int httpPort)
{
    FSubCmd = subCmd;
    FP2PService = p2pService;
    FHttpPort = httpPort;
    return *this;
}

TLoginAnswerBuilder &TLoginAnswerBuilder::ServerTime(const QDateTime &utc)
{
    FServerTime = utc;
    return *this;
}

TLoginAnswerBuilder &TLoginAnswerBuilder::ChatFilterKeyWords(const QString &words)
{
    FChatFilterKeyWords = words;
    return *this;
}

TLoginAnswerBuilder &TLoginAnswerBuilder::SignOnPage(const QString &url)
{
    FSignOnPage = url;
    return *this;
}

TLoginAnswerBuilder &TLoginAnswerBuilder::Without(const QString &nodePath)
{
    FWithout.insert(nodePath);
    return *this;
}

TLoginAnswerBuilder &TLoginAnswerBuilder::AddSection(TSection section)
{
    FSections.append(std::move(section));
    return *this;
}

std::unique_ptr<TBTDOC20> TLoginAnswerBuilder::Build() const
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(QStringLiteral("Users.Login[ACK]"));
    TBTNode20 *top = doc->TopNode();
    top->AddInt32(QStringLiteral("errorcode"), FErrorCode);
    if (FErrorCode != 0)
        return doc;

    const auto keep = [&](const QString &path) { return !FWithout.contains(path); };
    TBTNode20 *info = top->AddDirectory(ServerInfoDir);
    const auto infoInt = [&](const char *name, qint32 value) {
        if (keep(ServerInfoDir + u'\\' + QLatin1String(name)))
            info->AddInt32(QLatin1String(name), value);
    };
    const auto infoText = [&](const char *name, const QString &value) {
        if (keep(ServerInfoDir + u'\\' + QLatin1String(name)))
            info->AddAnsiString(QLatin1String(name), value);
    };
    const QDateTime serverTime =
        FServerTime.isValid() ? FServerTime : QDateTime::currentDateTimeUtc();
    if (keep(ServerInfoDir + QStringLiteral("\\ServerTime")))
        info->AddDateTime(QStringLiteral("ServerTime"),
                          DateTime::FromQDateTime(serverTime.toUTC()));
    infoInt("SubCmd", FSubCmd);
    infoInt("P2PService", FP2PService);
    infoInt("Http_Port", FHttpPort);
    infoInt("ExpDay_OfflineFiles", 7);
    infoInt("SSO_Type", 0);
    infoText("Cas_LoginUrl", QStringLiteral("http://127.0.0.1/cas/login"));
    infoText("Cas_AddCookieUrl", QStringLiteral("http://127.0.0.1/cas/cookie"));
    infoText("SimpleAuth_LoginUrl", FSignOnPage);
    infoText("ChatFilter_KeyWords", FChatFilterKeyWords);

    const TDateTime now = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    const auto text = [&](const char *name, const QString &value) {
        const QString node = QStringLiteral("userdata_") + QLatin1String(name);
        if (keep(node))
            top->AddWideString(node, value);
    };
    const auto int16 = [&](const char *name, qint16 value) {
        const QString node = QStringLiteral("userdata_") + QLatin1String(name);
        if (keep(node))
            top->AddInt16(node, value);
    };
    const auto int32 = [&](const char *name, qint32 value) {
        const QString node = QStringLiteral("userdata_") + QLatin1String(name);
        if (keep(node))
            top->AddInt32(node, value);
    };
    const auto time = [&](const char *name, TDateTime value) {
        const QString node = QStringLiteral("userdata_") + QLatin1String(name);
        if (keep(node))
            top->AddDateTime(node, value);
    };
    int32("userid", FUser.UserId);
    text("username", FUser.UserName);
    int16("usertype", 0);
    int16("canfound", 1);
    text("nickname", FUser.NickName);
    text("signature", FUser.Signature);
    text("actualname", FUser.ActualName);
    int16("sex", FUser.Sex);
    text("telephone", QStringLiteral("010-1234"));
    text("mobile", QStringLiteral("13900000000"));
    text("fax", QString());
    text("email", QStringLiteral("li01@example.org"));
    text("roomnumber", QStringLiteral("301"));
    text("carnumber", QString());
    int32("departid", FUser.DepartId);
    text("departname", FUser.DepartName);
    text("jobtitle", QStringLiteral("engineer"));
    text("jobnumber", QStringLiteral("E-7"));
    text("facefile", FUser.FaceFile);
    text("photofile", FUser.PhotoFile);
    int16("loginstatus", FUser.LoginStatus);
    int32("logintimes", 12);
    time("lastlogintime", now - 1);
    text("clientipaddr", QStringLiteral("127.0.0.1"));
    text("clientlocation", QStringLiteral("loopback"));
    text("lastclientipaddr", QStringLiteral("127.0.0.1"));
    text("lastclientlocation", QStringLiteral("loopback"));
    int16("mobileloginstatus", 0);
    text("token", FUser.Token);
    int16("onlyfindmebyid", 0);
    int16("joinsetting", 2);
    text("joinquestion", QString());
    text("joinanswer", QString());
    time("modifytime", now - 10);
    time("createtime", now - 100);

    for (const TSection &section : FSections)
        section(*top);
    return doc;
}

TPeerMessage TLoginAnswerBuilder::Message() const
{
    return MakeMessage(*Build());
}

void InstallLoginScript(TTestPeerServer &server, const TLoginScript &script)
{
    TPeerScript &rules = server.Script();
    if (script.SafeSession == TLoginScript::Silent)
        rules.Remove(QStringLiteral("Users.CreateSafeSession"));
    else
        rules.Answer(QStringLiteral("Users.CreateSafeSession"), {SafeSessionAnswer(script)});
    if (script.AnswerLogin)
        rules.Answer(QStringLiteral("Users.Login"), {script.Answer.Message()});
    else
        rules.Remove(QStringLiteral("Users.Login"));
    if (script.AnswerLogout)
        rules.Answer(QStringLiteral("Users.Logout"),
                     {MakeAck(QStringLiteral("Users.Logout[ACK]"))});
    else
        rules.Remove(QStringLiteral("Users.Logout"));
}

TPeerMessage MakeForceOffline(const QString &description)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:ForceOffline"));
    doc.TopNode()->AddWideString(QStringLiteral("description"), description);
    return MakeMessage(doc);
}

QList<std::shared_ptr<TBTDOC20>> ReceivedDocuments(const TTestPeerServer &server)
{
    QList<std::shared_ptr<TBTDOC20>> documents;
    const QList<TArrivedFrame> frames = server.Frames();
    for (const TArrivedFrame &frame : frames) {
        if (frame.Header.Kind != TTCPDataHeader::KindData)
            continue;
        if (std::unique_ptr<TBTDOC20> doc = DecodeFrame(TPeerFrame{frame.Header, frame.Body}))
            documents.append(std::shared_ptr<TBTDOC20>(std::move(doc)));
    }
    return documents;
}

QList<std::shared_ptr<TBTDOC20>> ReceivedDocuments(const TTestPeerServer &server,
                                                   const QString &name)
{
    QList<std::shared_ptr<TBTDOC20>> documents = ReceivedDocuments(server);
    documents.removeIf([&](const std::shared_ptr<TBTDOC20> &doc) { return doc->Name() != name; });
    return documents;
}

QStringList ReceivedNames(const TTestPeerServer &server)
{
    QStringList names;
    const QList<TArrivedFrame> frames = server.Frames();
    for (const TArrivedFrame &frame : frames)
        if (frame.Header.Kind == TTCPDataHeader::KindData && !frame.Name.isEmpty())
            names.append(frame.Name);
    return names;
}

} // namespace TestPeer
