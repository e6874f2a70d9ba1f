#pragma once
// What the dialogs' tests share: typing into a widget as the user's keys
// arrive, and a session on the program's engine whose server list lives in
// a temporary installation root.

#include "../../Core/Engine/AppRootFixture.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "ScriptedPrompts.h"
#include "VTCore_NetworkOptions.h"
#include "VTCore_VelotalkClient.h"

#include <QApplication>
#include <QKeyEvent>
#include <memory>

namespace DialogTests
{

// Each character as a key press and release; a rejected key goes nowhere.
inline void Type(QWidget &target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&target, &release);
    }
}

inline void PressEnter(QWidget &target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&target, &press);
}

inline TNetworkItem Entry(const QString &name, const QString &address, int port)
{
    TNetworkItem item;
    item.NetworkName = name;
    item.SetAddress(address);
    item.Port = port;
    return item;
}

// An engine made on this test's root, and its session.
class SessionFixture : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        Engine = std::make_unique<TVelotalkClient>();
        Session = MakeEngineSession(*Engine);
    }
    void TearDown() override
    {
        Session.reset();
        Engine.reset();
        AppRootFixture::TearDown();
    }

    TNetworkOptions &Options() { return *Session->NetworkOptions(); }
    void Seed(const QList<TNetworkItem> &items)
    {
        Options().SetItems(items);
        Options().SaveData();
    }

    TScriptedPrompts Prompts;
    std::unique_ptr<TVelotalkClient> Engine;
    std::unique_ptr<TClientSession> Session;
};

} // namespace DialogTests
