#pragma once
// The one digest the own account's passwords travel as: the SHA-1 of the
// trimmed text in the ANSI code page, 40 upper-case hex digits (the login's
// form, so the server compares them alike). The text is never logged.

#include <QString>

QString PasswordDigest(const QString &password);
