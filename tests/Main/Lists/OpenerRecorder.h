#pragma once
// The desktop's browser and the sign-on as recorders, for the lists that open
// web links through the one web opener. Where the sign-on may go is the
// session's (SignOnParts.h).

#include "VTUI_WebLink.h"
#include "WebAppOpener.h"

#include <QStringList>

struct TOpenerRecorder {
    QStringList Opened, SignOns, Warnings;
    // The sign-on's answer; empty: the sign-on fails.
    QString SignOnAnswer;
    TUrlOpener Previous;

    // signOnHost: the host of the sign-on's answer.
    explicit TOpenerRecorder(const QString &signOnHost)
        : SignOnAnswer(QStringLiteral("https://%1/sso?ticket=1").arg(signOnHost))
    {
        Previous = SetUrlOpener([this](const QUrl &url) {
            Opened.append(url.toString(QUrl::FullyEncoded));
            return true;
        });
    }
    ~TOpenerRecorder() { SetUrlOpener(Previous); }
    TOpenerRecorder(const TOpenerRecorder &) = delete;
    TOpenerRecorder &operator=(const TOpenerRecorder &) = delete;

    TWebOpenerHost Host()
    {
        TWebOpenerHost host;
        host.AuthAppUrl = [this](const QString &url) {
            SignOns.append(url); // read by a test after the answer arrived
            return SignOnAnswer;
        };
        host.Warn = [this](const QString &text) { Warnings.append(text); };
        host.Open = [](const QString &url) { OpenWebLink(url); };
        return host;
    }
};
