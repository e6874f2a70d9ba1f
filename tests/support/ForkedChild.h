#pragma once
// This test program run again as a child, on one gtest filter and with a few
// more environment variables, its standard output read through a pipe, to be
// killed in mid-work. Started by fork and exec rather than QProcess: QProcess
// starts children through vfork, whose child runs ThreadSanitizer's hooks on
// the parent's own thread state and leaves it blind to the parent's later
// accesses, which then show as races on reused stack memory.

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

class TForkedChild
{
public:
    using TVariables = std::vector<std::pair<std::string, std::string>>;

    TForkedChild(const std::string &filter, const TVariables &variables)
    {
        // Everything the child needs is made before the fork: between fork and
        // exec a child of a threaded program may only make plain system calls.
        char self[4096];
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return;
        const std::string program(self, size_t(length));
        const std::string filterArgument = "--gtest_filter=" + filter;
        std::vector<std::string> environment;
        for (char **each = environ; *each; ++each) {
            const std::string entry(*each);
            bool replaced = false;
            for (const auto &[name, value] : variables)
                replaced |= entry.compare(0, name.size() + 1, name + '=') == 0;
            if (!replaced)
                environment.push_back(entry);
        }
        for (const auto &[name, value] : variables)
            environment.push_back(name + '=' + value);
        std::vector<char *> argv{const_cast<char *>(program.c_str()),
                                 const_cast<char *>(filterArgument.c_str()), nullptr};
        std::vector<char *> envp;
        for (std::string &entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        if (FPid < 0) {
            ::close(ends[0]);
            return;
        }
        FOutput = ends[0];
    }
    ~TForkedChild()
    {
        Kill();
        if (FOutput >= 0)
            ::close(FOutput);
    }
    TForkedChild(const TForkedChild &) = delete;
    TForkedChild &operator=(const TForkedChild &) = delete;

    bool Started() const { return FPid > 0 && FOutput >= 0; }

    // Adds what the child writes within ms to Output(); false when nothing
    // came: the time ran out or the child closed its output.
    bool WaitForOutput(int ms)
    {
        pollfd ready{FOutput, POLLIN, 0};
        int polled;
        while ((polled = ::poll(&ready, 1, ms)) < 0 && errno == EINTR) {
        }
        if (polled <= 0)
            return false;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(FOutput, buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        if (got <= 0)
            return false;
        FSaid.append(buffer, qsizetype(got));
        return true;
    }
    const QByteArray &Output() const { return FSaid; }

    bool Running()
    {
        if (FPid <= 0)
            return false;
        int status = 0;
        if (::waitpid(FPid, &status, WNOHANG) == 0)
            return true;
        FPid = 0;
        return false;
    }

    // Kills the child at once and waits for its end.
    void Kill()
    {
        if (FPid <= 0)
            return;
        ::kill(FPid, SIGKILL);
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = 0;
    }

    // Takes what the child wrote after it ended (its pipe is not waited on).
    void DrainOutput()
    {
        const int flags = ::fcntl(FOutput, F_GETFL);
        ::fcntl(FOutput, F_SETFL, flags | O_NONBLOCK);
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(FOutput, buffer, sizeof buffer)) > 0)
            FSaid.append(buffer, qsizetype(got));
    }

private:
    pid_t FPid = -1;
    int FOutput = -1;
    QByteArray FSaid;
};
