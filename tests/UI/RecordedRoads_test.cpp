// The desktop facts each window manager produced for the window rules'
// roads (tests/UI/recordings/, written by scripts/record-roads under none,
// openbox, metacity, icewm and fluxbox) replayed through the decision the
// keyboard rules take when a window gains the keyboard: a task bar's ask is
// the user's, whether the manager sends a request or handles a press on its
// own task bar, also after the user's chat was closed or minimised; a
// window mapped unasked, a window the manager picks after a close or a
// minimise, a window restored unasked and whatever a restarted manager
// focuses take nothing.
#include "VTUI_KeyDecisions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

using namespace KeyDecisions;

// The recorded windows by role; their X ids were mapped to roles.
const QHash<QString, std::uint32_t> &Windows()
{
    static const QHash<QString, std::uint32_t> windows = {
        {QStringLiteral("main"), 1}, {QStringLiteral("user"), 2}, {QStringLiteral("waiting1"), 3}};
    return windows;
}

// A window of another program.
constexpr std::uint32_t OtherProgram = 99;

// One line of a recording: "<ms> <kind> <role> [x=<ms>] [detail=<n>]", or
// for the road's own acts "<ms> Step <role> <act>".
struct TLine {
    QString Kind;
    QString Role;
    QString Act;
    TXTime Time = 0;
    std::uint32_t Detail = 0;
};

struct TRecording {
    QString Manager;
    QString Road;
    std::vector<TLine> Lines;
};

QString RecordingsFolder()
{
    return qEnvironmentVariable("VT_TEST_DATA") + QStringLiteral("/UI/recordings");
}

std::optional<TRecording> Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QStringList name = QFileInfo(path).completeBaseName().split(u'-');
    TRecording recording{name.first(), name.mid(1).join(u'-'), {}};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString text = in.readLine();
        if (text.startsWith(u'#') || text.trimmed().isEmpty())
            continue;
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        if (words.size() < 3)
            return std::nullopt;
        TLine line{words[1], words[2], {}, words[0].toUInt(), 0};
        for (const QString &word : words.mid(3)) {
            if (word.startsWith(QLatin1String("x=")))
                line.Time = static_cast<TXTime>(word.mid(2).toInt());
            else if (word.startsWith(QLatin1String("detail=")))
                line.Detail = word.mid(7).toUInt();
            else if (line.Kind == QLatin1String("Step"))
                line.Act = word;
        }
        recording.Lines.push_back(line);
    }
    return recording;
}

std::vector<TRecording> Recordings()
{
    std::vector<TRecording> all;
    const QDir folder(RecordingsFolder());
    for (const QString &name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files))
        if (std::optional<TRecording> recording = Read(folder.filePath(name)))
            all.push_back(*recording);
    return all;
}

bool IsTaskBarRoad(const TRecording &recording)
{
    return recording.Road.contains(QLatin1String("taskbar"));
}

// The road's step that is the user's ask through the task bar.
bool IsAskStep(const TLine &line)
{
    return line.Kind == QLatin1String("Step") && (line.Act == QLatin1String("taskbar-ask") ||
                                                  line.Act == QLatin1String("user-taskbar-button"));
}

// What the program's keyboard rules note of a recorded line, as the facts
// and its own acts reach them.
std::optional<TAskFact> AskFactOf(const TLine &line)
{
    const std::uint32_t window = Windows().value(line.Role, 0);
    if (line.Kind == QLatin1String("Step")) {
        if (line.Act == QLatin1String("program-show-unasked") ||
            line.Act == QLatin1String("program-restore-unasked"))
            return TAskFact{TAskStep::Held, window, line.Time};
        if (line.Act == QLatin1String("program-close") ||
            line.Act == QLatin1String("program-minimise"))
            return TAskFact{TAskStep::Left, window, line.Time};
        return std::nullopt;
    }
    if (line.Kind == QLatin1String("Press"))
        return TAskFact{TAskStep::Press, 0, line.Time};
    if (line.Kind == QLatin1String("Qt-Press"))
        return TAskFact{TAskStep::PressedIn, window, line.Time};
    if (line.Kind == QLatin1String("Key"))
        return TAskFact{TAskStep::Key, 0, line.Time, line.Detail};
    if (line.Kind == QLatin1String("TaskBarAsk"))
        return TAskFact{TAskStep::TaskBarAsk, window, line.Time};
    // No window active ("-") tells nothing; another program's is none of
    // the roles.
    if (line.Kind == QLatin1String("ActiveChanged") && line.Role != QLatin1String("-"))
        return TAskFact{TAskStep::Activated, window != 0 ? window : OtherProgram, line.Time};
    return std::nullopt;
}

struct TGain {
    QString Role;
    TGainVerdict Verdict;
    // After the road's ask through the task bar.
    bool AfterAsk = false;
};

// The decision at every gain of the keyboard by a window that came by
// itself. Every road but "unasked" begins with waiting1 waiting (shown
// unasked while the user worked in his chat), and "restore" with the chat
// minimised by the user.
std::vector<TGain> Replay(const TRecording &recording)
{
    TAskHistory history;
    QHash<QString, bool> held;
    if (recording.Road != QLatin1String("unasked")) {
        history.Note({TAskStep::Held, Windows().value(QStringLiteral("waiting1"))});
        held.insert(QStringLiteral("waiting1"), true);
    }
    if (recording.Road == QLatin1String("restore"))
        history.Note({TAskStep::Left, Windows().value(QStringLiteral("user"))});
    std::vector<TGain> gains;
    bool asked = false;
    for (const TLine &line : recording.Lines) {
        asked = asked || IsAskStep(line);
        if (const std::optional<TAskFact> fact = AskFactOf(line)) {
            history.Note(*fact);
            if (fact->Step == TAskStep::Held)
                held.insert(line.Role, true);
        }
        // Decided as it gains the keyboard, and again at a task bar's ask
        // for it while the manager's pick left it holding the keyboard.
        const bool decides =
            line.Kind == QLatin1String("FocusIn") || line.Kind == QLatin1String("TaskBarAsk");
        if (decides && held.value(line.Role)) {
            const TGainVerdict verdict = history.WhoAsked(Windows().value(line.Role));
            gains.push_back({line.Role, verdict, asked});
            // Taken up; a window the manager picked stays held.
            if (verdict == TGainVerdict::UsersAsk)
                held.insert(line.Role, false);
        }
    }
    return gains;
}

std::string NameOf(const TRecording &recording)
{
    return (recording.Manager + u'-' + recording.Road).toStdString();
}

TEST(RecordedRoads, EveryManagerAndRoadIsRecorded)
{
    const std::vector<TRecording> all = Recordings();
    QStringList names;
    for (const TRecording &recording : all)
        names << recording.Manager + u'-' + recording.Road;
    // No manager: no task bar, nothing minimises or restores a window.
    for (const QString &road : {QStringLiteral("unasked"), QStringLiteral("close")})
        EXPECT_TRUE(names.contains(QStringLiteral("none-") + road)) << road.toStdString();
    for (const QString &manager : {QStringLiteral("openbox"), QStringLiteral("metacity"),
                                   QStringLiteral("icewm"), QStringLiteral("fluxbox")})
        for (const QString &road :
             {QStringLiteral("unasked"), QStringLiteral("taskbar-ask"), QStringLiteral("close"),
              QStringLiteral("minimise"), QStringLiteral("restore"),
              QStringLiteral("manager-restart"), QStringLiteral("close-taskbar-ask"),
              QStringLiteral("minimise-taskbar-ask")})
            EXPECT_TRUE(names.contains(manager + u'-' + road))
                << (manager + u'-' + road).toStdString();
    // The managers with a task bar of their own here.
    EXPECT_TRUE(names.contains(QStringLiteral("icewm-taskbar-button")));
    EXPECT_TRUE(names.contains(QStringLiteral("fluxbox-taskbar-button")));
}

// What each road must decide: a task bar's ask is the user's, anything else
// that gives a waiting window the keyboard (before the ask, when the road
// closes or minimises the chat first) is the manager's pick.
TEST(RecordedRoads, EachGainOfTheKeyboardIsDecidedAsTheRoadMeans)
{
    const std::vector<TRecording> all = Recordings();
    ASSERT_FALSE(all.empty()) << RecordingsFolder().toStdString();
    for (const TRecording &recording : all) {
        SCOPED_TRACE(NameOf(recording));
        const std::vector<TGain> gains = Replay(recording);
        for (const TGain &gain : gains)
            EXPECT_EQ(gain.Verdict,
                      gain.AfterAsk ? TGainVerdict::UsersAsk : TGainVerdict::ManagersPick)
                << gain.Role.toStdString() << (gain.AfterAsk ? " after the ask" : "");
        // A task bar's ask is decided under every manager: as the visitor
        // gains the keyboard, or as the ask comes when the manager had
        // picked him already (every manager does after a close).
        if (IsTaskBarRoad(recording))
            EXPECT_TRUE(std::any_of(gains.begin(), gains.end(),
                                    [](const TGain &gain) { return gain.AfterAsk; }));
    }
}

// What the facts themselves say: the request comes from a pager as
// _NET_ACTIVE_WINDOW under every manager, while a manager's own task-bar
// button sends none (only the press on it shows).
TEST(RecordedRoads, ATaskBarAskArrivesAsARequestOrAPressOnTheManagersOwnBar)
{
    for (const TRecording &recording : Recordings()) {
        if (!IsTaskBarRoad(recording))
            continue;
        SCOPED_TRACE(NameOf(recording));
        const auto has = [&](const char *kind) {
            return std::any_of(recording.Lines.begin(), recording.Lines.end(),
                               [&](const TLine &line) {
                                   return line.Kind == QLatin1String(kind) &&
                                          (line.Role == QLatin1String("waiting1") ||
                                           line.Role == QLatin1String("-"));
                               });
        };
        if (recording.Road.endsWith(QLatin1String("taskbar-ask"))) {
            EXPECT_TRUE(has("TaskBarAsk"));
        } else {
            EXPECT_FALSE(has("TaskBarAsk"));
            EXPECT_TRUE(has("Press"));
        }
    }
}

} // namespace
