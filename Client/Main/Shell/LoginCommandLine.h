#pragma once
// The account and password a launcher may hand the client at start ("-user"
// and "-pwd"). A password on the command line is readable by every local
// user (ps, /proc/<pid>/cmdline), so it is taken out of the process's
// arguments before anything else runs and kept only here:
//   "-pwd <text>"  the text, whose bytes in argv are overwritten at once;
//   "-pwd -"       one line read from standard input;
//   VT_PWD         the environment variable, removed from the environment
//                  once read (used when the command line gives none).
// The value is never logged.

#include <QString>
#include <functional>

inline constexpr const char *LoginPasswordVariable = "VT_PWD";

// Takes the password out of argv (and the environment) as above and keeps
// it for CommandLinePassword. readLine reads one line of standard input
// (the default reads fd 0 unbuffered, so later lines stay for others).
void TakeCommandLinePassword(int argc, char **argv, const std::function<QString()> &readLine = {});

// What TakeCommandLinePassword kept; empty when none.
QString CommandLinePassword();
// Replaces the kept password (tests).
void SetCommandLinePassword(const QString &password);
