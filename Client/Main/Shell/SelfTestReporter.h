#pragma once
// The client's self-test mode ("-selftest"), for smoke runs that cannot read
// the screen: every top-level window that shows is reported on standard
// error as one line "selftest: shown <object name>", and a line "quit" on
// standard input ends the message loop. Start failures already reach
// standard error through the debugger output channel.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

inline constexpr const char *SelfTestSwitch = "selftest";

// The line written for a shown window.
QString SelfTestShownLine(const QString &objectName);

class TSelfTestReporter : public QObject
{
public:
    // Watches the application's windows and standard input.
    TSelfTestReporter();
    ~TSelfTestReporter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadInput();

    std::unique_ptr<QSocketNotifier> FInput;
    QByteArray FPending;
};
