#pragma once
// The client's self-test mode ("-selftest"), for smoke and end-to-end runs:
// every top-level window that shows is reported on standard error as one
// line "selftest: shown <object name>", and the lines of standard input are
// the driver's commands (SelfTestDriver.h; "quit" ends the message loop),
// answered on standard output. Start failures already reach standard error
// through the debugger output channel. No browser starts: a web link the
// program opens is reported as "selftest: opened <address>", without its
// query, fragment or user information (a signed-on address carries the
// user's credentials there).

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QSocketNotifier;
class TSelfTestDriver;

inline constexpr const char *SelfTestSwitch = "selftest";

// The line written for a shown window.
QString SelfTestShownLine(const QString &objectName);
// The line written for an opened web link.
QString SelfTestOpenedLine(const QUrl &url);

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

    static constexpr qsizetype MaxLine = 4096;

    std::unique_ptr<TSelfTestDriver> FDriver;
    std::unique_ptr<QSocketNotifier> FInput;
    QByteArray FPending;
    std::function<bool(const QUrl &)> FPreviousOpener;
    // Within a line too long: the rest of it is dropped.
    bool FDropping = false;
};
