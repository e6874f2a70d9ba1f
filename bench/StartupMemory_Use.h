#pragma once
// A minute of use of the logged-in client, played through its self-test
// script by StartupMemory_bench: a contact's chat window (a line sent, the
// history page), a group's window (a line sent, the members, the files
// page) and the message manager on that contact, each opened and closed,
// round after round until the minute is over.

#include "PeerDemo.h"
#include "StartupMemory_Run.h"

#include <QElapsedTimer>
#include <QStringList>
#include <vector>

class TStartupUse
{
public:
    TStartupUse(TStartupRun &run, const TestPeer::TDemoOrganisation &organisation)
        : FRun(run), FContact(FirstContact(organisation)),
          FGroup(organisation.Roster.Groups.value(0).Id)
    {
    }

    // Plays rounds until seconds have passed; the rounds played, or -1 when
    // a step failed (Failure says which).
    int Play(int seconds)
    {
        if (FContact == 0 || FGroup == 0) {
            Failure = QStringLiteral("the organisation has no contact or no group");
            return -1;
        }
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        while (clock.elapsed() < seconds * 1000LL) {
            for (const TStep &step : Round(rounds))
                if (!Take(step))
                    return -1;
            ++rounds;
        }
        return rounds;
    }

    QString Failure;

private:
    enum class TAwait {
        Ok,       // the command is answered "selftest: ok"
        Contains, // asked until the answer holds the text
        Window,   // asked until the answer names the window
        NoWindow, // asked until it does not
    };
    struct TStep {
        QString Command;
        TAwait Await = TAwait::Ok;
        QString Text;
    };

    static qint32 FirstContact(const TestPeer::TDemoOrganisation &organisation)
    {
        // Contact groups 1 and 2 are the strangers and the blocked.
        for (const auto &group : organisation.Roster.ContactGroups)
            if (!group.Contacts.isEmpty() && group.ContactGroupId != 1 && group.ContactGroupId != 2)
                return group.Contacts.first().User.UserId;
        return 0;
    }

    std::vector<TStep> Round(int round) const
    {
        const QString chat = QStringLiteral("frmChat_%1").arg(FContact);
        const QString group = QStringLiteral("frmGroupChat_%1").arg(FGroup);
        const QString contactKey = QStringLiteral("1:%1").arg(FContact);
        const QString groupKey = QStringLiteral("2:%1").arg(FGroup);
        const QString managerKey = QStringLiteral("14:%1").arg(FContact);
        const QString line = Said + QString::number(round) + u'.';
        const QString rows = QStringLiteral("rows ");
        return {
            {QStringLiteral("page pgctrlClient 1")},
            {rows + QStringLiteral("zvContacts"), TAwait::Contains, contactKey + u'='},
            {QStringLiteral("activate-row zvContacts ") + contactKey},
            {QStringLiteral("windows"), TAwait::Window, chat},
            {QStringLiteral("type-in %1/edtInput %2").arg(chat, line)},
            {QStringLiteral("click %1/btnSend").arg(chat)},
            {QStringLiteral("text %1/ChatBox").arg(chat), TAwait::Contains, line},
            {QStringLiteral("click %1/btnChatLogs").arg(chat)},
            {QStringLiteral("key Escape")},
            {QStringLiteral("windows"), TAwait::NoWindow, chat},

            {QStringLiteral("page pgctrlClient 2")},
            {rows + QStringLiteral("zvGroups"), TAwait::Contains, groupKey + u'='},
            {QStringLiteral("activate-row zvGroups ") + groupKey},
            {QStringLiteral("windows"), TAwait::Window, group},
            {rows + group + QStringLiteral("/zvMembers"), TAwait::Contains, QStringLiteral("1:")},
            {QStringLiteral("type-in %1/edtInput %2").arg(group, line)},
            {QStringLiteral("click %1/btnSend").arg(group)},
            {QStringLiteral("text %1/ChatBox").arg(group), TAwait::Contains, line},
            {QStringLiteral("click %1/btnShareFiles").arg(group)},
            {rows + group + QStringLiteral("/zvShareFiles"), TAwait::Contains, QStringLiteral("=")},
            {QStringLiteral("key Escape")},
            {QStringLiteral("windows"), TAwait::NoWindow, group},

            {QStringLiteral("click frmMain/btnMsgMng")},
            {QStringLiteral("windows"), TAwait::Window, QStringLiteral("frmMsgMng")},
            {rows + QStringLiteral("frmMsgMng/zvMsgMngContacts"), TAwait::Contains,
             managerKey + u'='},
            {QStringLiteral("activate-row frmMsgMng/zvMsgMngContacts ") + managerKey},
            // Some page of what was said: after many rounds, not the newest.
            {QStringLiteral("text frmMsgMng/ChatBox"), TAwait::Contains, Said},
            {QStringLiteral("close frmMsgMng")},
            {QStringLiteral("windows"), TAwait::NoWindow, QStringLiteral("frmMsgMng")},
        };
    }

    bool Take(const TStep &step)
    {
        const auto names = [&](const QString &answer) {
            return answer.split(u' ').contains(step.Text);
        };
        bool done = false;
        switch (step.Await) {
        case TAwait::Ok:
            done = FRun.Ask(step.Command) == QLatin1String("selftest: ok");
            break;
        case TAwait::Contains:
            done = FRun.AskUntil(step.Command,
                                 [&](const QString &answer) { return answer.contains(step.Text); });
            break;
        case TAwait::Window:
            done = FRun.AskUntil(step.Command, names);
            break;
        case TAwait::NoWindow:
            done = FRun.AskUntil(step.Command, [&](const QString &a) { return !names(a); });
            break;
        }
        if (!done)
            Failure = QStringLiteral("the step \"%1\" failed").arg(step.Command);
        return done;
    }

    inline static const QString Said = QStringLiteral("use round ");

    TStartupRun &FRun;
    qint32 FContact;
    qint32 FGroup;
};
