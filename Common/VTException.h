#pragma once
// The general exception class of the system: what codecs and ciphers raise to
// their callers, and what the guarded methods catch and report.

#include <QString>
#include <stdexcept>

class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString &Message() const noexcept { return FMessage; }

private:
    QString FMessage;
};
