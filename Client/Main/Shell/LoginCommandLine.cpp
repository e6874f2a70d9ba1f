#include "LoginCommandLine.h"

#include <QByteArray>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace
{

QString gPassword;

// "-name" or "/name", ASCII case ignored (as GetCmdLineSwitch).
bool IsSwitch(const char *arg, const char *name)
{
    return (arg[0] == '-' || arg[0] == '/') && qstricmp(arg + 1, name) == 0;
}

// Echo off while a password is typed at a terminal.
class TNoEcho
{
public:
    TNoEcho()
    {
        FActive = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &FSaved) == 0;
        if (!FActive)
            return;
        termios quiet = FSaved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~TNoEcho()
    {
        if (FActive)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &FSaved);
    }
    TNoEcho(const TNoEcho &) = delete;
    TNoEcho &operator=(const TNoEcho &) = delete;

private:
    bool FActive = false;
    termios FSaved{};
};

QString ReadStdinLine()
{
    const TNoEcho noEcho;
    QByteArray line;
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

} // namespace

void TakeCommandLinePassword(int argc, char **argv, const std::function<QString()> &readLine)
{
    QString password;
    bool given = false;
    for (int i = 1; i < argc; ++i) {
        if (!IsSwitch(argv[i], "pwd") || i + 1 >= argc)
            continue;
        char *value = argv[i + 1];
        if (std::strcmp(value, "-") == 0) {
            password = readLine ? readLine() : ReadStdinLine();
            given = true;
        } else if (value[0] != '-' && value[0] != '/') {
            password = QString::fromLocal8Bit(value);
            std::memset(value, 0, std::strlen(value));
            given = true;
        }
    }
    const QByteArray fromEnvironment = qgetenv(LoginPasswordVariable);
    qunsetenv(LoginPasswordVariable);
    if (!given)
        password = QString::fromLocal8Bit(fromEnvironment);
    gPassword = password;
}

QString CommandLinePassword()
{
    return gPassword;
}

void SetCommandLinePassword(const QString &password)
{
    gPassword = password;
}
