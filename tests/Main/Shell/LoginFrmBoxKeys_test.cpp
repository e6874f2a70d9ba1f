// The box that says why a login ended answers before the login window under
// it: keys that reach the login window while the box is open go to the box
// (letters reach no input, Return closes the box and logs nobody in), until
// the user presses in the login window, which is his choice of it. Keys of
// a burst typed on as the box shows answer nothing: only a key after the
// keyboard was still a moment answers it.
#include "ClientSession.h"
#include "KeyboardKeys.h"
#include "LoginErrorFrm.h"
#include "LoginFrm.h"
#include "TestWait.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"

#include <QMouseEvent>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

// A prompt the login window asks (an empty account) is counted, not shown.
class TCountedPrompts : public IPrompts
{
public:
    int VTMessageBox(const QString &, int, int) override { return ++Asked, mrOk; }
    int VTMessageBox(const QString &, TColor, int, int) override { return ++Asked, mrOk; }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &, int) override
    {
        return false;
    }
    int Asked = 0;
};

void Type(QWindow *window, int key, const QString &text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        qt_handleKeyEvent(window, type, key, Qt::NoModifier, text, false, 1);
}

// Longer than a typist's pause, as a user who reads the box first.
constexpr std::chrono::milliseconds ReadingPause{1300};

TEST(LoginBoxKeys, TheBoxTakesTheLoginWindowsKeysUntilTheUserPressesThere)
{
    TCountedPrompts prompts;
    IPrompts *const old = SetPrompts(&prompts);
    TClientSession session;
    int clicks = 0;
    TLoginFormSeams seams;
    seams.LaunchUpdater = [&] { ++clicks; };
    TfrmLogin login(session, seams);
    login.show();
    login.edtPassword->setFocus();
    QWindow *const window = login.windowHandle();
    ASSERT_TRUE(window);

    // The user types on as the box shows: the burst's Return answers
    // nothing, its letters reach no input.
    Type(window, Qt::Key_Z, QStringLiteral("z"));
    login.edtPassword->SetText(QString());
    OpenLoginErrorForm(session, QStringLiteral("elsewhere"));
    ASSERT_TRUE(LoginErrorForm());
    Type(window, Qt::Key_A, QStringLiteral("a"));
    Type(window, Qt::Key_Return, QStringLiteral("\r"));
    TestWait::PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(LoginErrorForm()) << "the burst's Return answered the box";
    EXPECT_EQ(login.edtPassword->Text().toStdString(), "");
    // Read, then answered.
    TestWait::PumpFor(ReadingPause);
    Type(window, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(TestWait::WaitUntil([] { return !LoginErrorForm(); }));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(prompts.Asked, 0);
    // Answered: the keys are the login window's again.
    Type(window, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(login.edtPassword->Text().toStdString(), "b");

    // A click into the password while a box is open.
    OpenLoginErrorForm(session, QStringLiteral("elsewhere"));
    QWidget *const password =
        login.edtPassword->focusWidget() ? login.edtPassword->focusWidget() : login.edtPassword;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), password->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(password, &press);
    Type(window, Qt::Key_C, QStringLiteral("c"));
    EXPECT_TRUE(login.edtPassword->Text().contains(u'c'))
        << login.edtPassword->Text().toStdString();
    EXPECT_TRUE(LoginErrorForm());
    CloseLoginErrorForm();
    SetPrompts(old);
}

} // namespace
