#pragma once
// Starts the updater beside the executable, when there is one, with "/s" and
// without waiting. It is started by its absolute path, as a program with an
// argument list (no shell, never from the current folder); what it does is
// its own business.

#include <QString>
#include <QStringList>
#include <functional>

class TUpdaterLauncher
{
public:
    // Starts program with arguments, detached; true when it started.
    using TStart = std::function<bool(const QString &program, const QStringList &arguments)>;

    // start: the process starter (a detached QProcess unless a test gives
    // its own).
    explicit TUpdaterLauncher(TStart start = {});

    // Starts <folder>/<fileName> with arguments ("/s" at program start) when
    // it is an executable file; true when it was started. A missing updater
    // is not an error.
    bool LaunchIfPresent(const QString &folder, const QString &fileName,
                         const QStringList &arguments = {QStringLiteral("/s")}) const;

private:
    TStart FStart;
};
