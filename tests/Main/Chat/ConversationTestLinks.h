#pragma once
// What the conversation windows' tests hand the windows: a window that is
// always the one the user works in, on a screen of the test's size, and the
// test's dialog facade; the multi-send window opened for one receiver; a
// web visitor on the line.

#include "ChatFormBase.h"
#include "MultiSendFrm.h"
#include "PeerWebVisitors.h"
#include "SMSFormBase.h"
#include "VTCore_WebVisitors.h"

#include <QRect>
#include <QString>

inline TChatFormSeams ForegroundSeams(const QRect &screen)
{
    return {[](const QWidget &) { return true; }, [screen](const QWidget &) { return screen; }};
}

inline TSMSLinks TestSMSLinks(const TChatFormSeams &seams, IDialogWizard *wizard)
{
    TSMSLinks links;
    links.Form = seams;
    links.Wizard = wizard;
    return links;
}

// Every file and folder 10 bytes.
inline TMultiSendLinks TestMultiSendLinks(const TChatFormSeams &seams, IDialogWizard *wizard)
{
    TMultiSendLinks links;
    links.Form = seams;
    links.FileSize = [](const QString &) { return 10; };
    links.FolderSize = links.FileSize;
    links.Wizard = wizard;
    return links;
}

// mode: "SendMessage" or "SendSMS".
inline TfrmMultiSend *OpenTestMultiSend(TClientSession &session, const TMultiSendLinks &links,
                                        qint32 receiver, const char *mode)
{
    return OpenMultiSendForm(session, links, QStringLiteral("caption"), QStringLiteral("prompt"),
                             QString::number(receiver), QString(), QLatin1String(mode));
}

// The visitor is on the line, as a login answer lists him.
inline void PutActiveVisitor(TWebVisitorManager &visitors, qint32 id)
{
    TestPeer::TPeerVisitor visitor;
    visitor.Id = id;
    visitor.IsActive = 1;
    TBTDOC20 login;
    TestPeer::AppendWebVisitorNodes(*login.TopNode(), {visitor});
    visitors.InitWhenLoginSuccess(login);
}
