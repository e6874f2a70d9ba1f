#pragma once
// The settings dialogs' tests: an installation root of the test's own, the
// options of a user logged in there (no engine), a session over them that
// counts the changes announced, and input boxes that answer from a script.

#include "AppPaths.h"
#include "ClientSession.h"
#include "SessionParts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A left click at point of widget (its centre by default).
inline void ClickAt(QWidget *widget, QPoint point = {-1, -1})
{
    if (point == QPoint(-1, -1))
        point = widget->rect().center();
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A key pressed and let go with modifiers held.
inline void PressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

// Input boxes answer with the next scripted text (nullopt: cancelled).
class TScriptedInputBoxes : public IPrompts
{
public:
    TScriptedInputBoxes() : FPrevious(SetPrompts(this)) {}
    ~TScriptedInputBoxes() override { SetPrompts(FPrevious); }
    TScriptedInputBoxes(const TScriptedInputBoxes &) = delete;
    TScriptedInputBoxes &operator=(const TScriptedInputBoxes &) = delete;

    std::deque<std::optional<QString>> Answers;
    int MaxLength = -1; // as the last box was asked

    int VTMessageBox(const QString &, int, int) override { return mrOk; }
    int VTMessageBox(const QString &, TColor, int, int) override { return mrOk; }
    bool ShowInputBox(const QString &, const QString &, const QString &defaultValue, QString &value,
                      int maxLength) override
    {
        MaxLength = maxLength;
        std::optional<QString> answer;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        value = answer ? answer->left(maxLength) : defaultValue;
        return answer.has_value();
    }

private:
    IPrompts *FPrevious;
};

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        qputenv(AppPaths::AppRootVariable, FRoot.path().toUtf8());
        FUser.UserId = 1;
        FUser.UserRoot = TCurrentUser::DefaultUserRoot(1);
        Config = std::make_unique<TSystemConfig>(FUser, FLocalUsers);
        Session.emplace(OptionsParts());
        QObject::connect(&*Session, &TClientSession::SystemConfigChanged, &*Session,
                         [this] { ++ConfigChanges; });
        QObject::connect(&*Session, &TClientSession::DevicesChanged, &*Session,
                         [this] { ++DeviceChanges; });
    }
    void TearDown() override { qunsetenv(AppPaths::AppRootVariable); }

    // The options as the files now hold them.
    std::unique_ptr<TSystemConfig> Reloaded()
    {
        auto config = std::make_unique<TSystemConfig>(FUser, FLocalUsers);
        config->LoadData();
        return config;
    }
    QString Root() const { return FRoot.path() + u'/'; }
    // The parts of a session over the fixture's user and options: the
    // windows read and save the options as the program's do (into the
    // test's folder).
    TSessionParts OptionsParts()
    {
        TSessionParts parts;
        parts.CurrentUser = &FUser;
        parts.LocalUsers = &FLocalUsers;
        parts.SystemConfig = Config.get();
        return parts;
    }

    QTemporaryDir FRoot;
    TLoginParams FParams;
    TCurrentUser FUser;
    TLocalUserManager FLocalUsers{FParams, FUser};
    std::unique_ptr<TSystemConfig> Config;
    std::optional<TClientSession> Session;
    int ConfigChanges = 0;
    int DeviceChanges = 0;
};
