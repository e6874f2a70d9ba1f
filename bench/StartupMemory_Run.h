#pragma once
// One run of a program under StartupMemory_bench (the client in its
// self-test mode, or the bare window): its output watched for the windows it
// shows and the answers to the commands written to it.

#include "StartupMemory_Process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class TStartupRun
{
public:
    static constexpr int ShowPatienceMs = 120000;
    static constexpr int AnswerPatienceMs = 30000;

    TStartupRun(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &env)
    {
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FClock.start();
        FProcess.start(program, arguments);
    }
    ~TStartupRun()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.write("quit\n");
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(30000)) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    TStartupRun(const TStartupRun &) = delete;
    TStartupRun &operator=(const TStartupRun &) = delete;

    void Write(const QByteArray &line) { FProcess.write(line + '\n'); }

    struct TShown {
        double Wall = 0;    // seconds from the start
        double Cpu = 0;     // processor seconds used by then
        double System = 0;  // of which in the kernel
        qint64 Faults = -1; // minor page faults by then
    };
    // When a window of that name showed; nothing when it did not within the
    // patience or the program ended.
    std::optional<TShown> WaitShown(const QString &name)
    {
        while (!FShown.contains(name)) {
            if (FClock.elapsed() > ShowPatienceMs || !Running())
                return std::nullopt;
            FProcess.waitForReadyRead(100);
            Read();
        }
        const double wall = FClock.nsecsElapsed() / 1e9;
        return TShown{wall, StartupProcess::CpuSeconds(Pid()), StartupProcess::SystemSeconds(Pid()),
                      StartupProcess::MinorFaults(Pid())};
    }

    // Writes a self-test command and gives its answer ("selftest: ok ..."
    // or "selftest: error ..."), empty when none came in time.
    QString Ask(const QString &command)
    {
        Write(command.toUtf8());
        QElapsedTimer waited;
        waited.start();
        while (FAnswers.size() <= FAnswersTaken) {
            if (waited.elapsed() > AnswerPatienceMs || !Running())
                return {};
            FProcess.waitForReadyRead(100);
            Read();
        }
        return FAnswers.at(FAnswersTaken++);
    }
    // Asks command until its answer meets done; false when it did not
    // within the show patience.
    bool AskUntil(const QString &command, const std::function<bool(const QString &)> &done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done(Ask(command))) {
            if (waited.elapsed() > ShowPatienceMs || !Running())
                return false;
            // Not at once again: the program gets its turn.
            FProcess.waitForReadyRead(20);
            Read();
        }
        return true;
    }

    // The memory once its Pss settled: sampled every SampleMs until three
    // samples in a row lie within SettleKiB of each other, from MinSettleMs
    // on, at most MaxSettleMs. -1s when it cannot be read.
    StartupProcess::TRollup SettledMemory()
    {
        constexpr int SampleMs = 500;
        constexpr qint64 SettleKiB = 256;
        constexpr int MinSettleMs = 3000;
        constexpr int MaxSettleMs = 30000;
        QElapsedTimer settling;
        settling.start();
        std::vector<qint64> samples;
        StartupProcess::TRollup rollup;
        while (settling.elapsed() < MaxSettleMs) {
            QElapsedTimer slice;
            slice.start();
            // The wait for output doubles as the sampling interval.
            while (slice.elapsed() < SampleMs && Running()) {
                FProcess.waitForReadyRead(int(SampleMs - slice.elapsed()));
                Read();
            }
            rollup = StartupProcess::Rollup(Pid());
            if (rollup.PssKiB < 0)
                return {};
            samples.push_back(rollup.PssKiB);
            if (settling.elapsed() >= MinSettleMs && samples.size() >= 3) {
                const auto last = samples.end() - 3;
                const auto [low, high] = std::minmax_element(last, samples.end());
                if (*high - *low <= SettleKiB)
                    break;
            }
        }
        return rollup;
    }

    qint64 Pid() const { return FProcess.processId(); }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    // The output's last lines.
    QString Output() const { return FTail.join(u'\n'); }

private:
    void Read()
    {
        FPartial += FProcess.readAll();
        const qsizetype end = FPartial.lastIndexOf('\n');
        if (end < 0)
            return;
        for (const QByteArray &bytes : FPartial.left(end).split('\n')) {
            const QString line = QString::fromUtf8(bytes);
            if (line.startsWith(ShownPrefix))
                FShown.insert(line.mid(ShownPrefix.size()).trimmed());
            else if (line.startsWith(QLatin1String("selftest: ok")) ||
                     line.startsWith(QLatin1String("selftest: error")))
                FAnswers.append(line);
            FTail.append(line);
        }
        FPartial.remove(0, end + 1);
        if (FTail.size() > TailLines)
            FTail.remove(0, FTail.size() - TailLines);
    }

    static constexpr qsizetype TailLines = 60;
    inline static const QString ShownPrefix = QStringLiteral("selftest: shown ");

    QProcess FProcess;
    QElapsedTimer FClock;
    QByteArray FPartial;
    QSet<QString> FShown;
    QStringList FAnswers;
    qsizetype FAnswersTaken = 0;
    QStringList FTail;
};
