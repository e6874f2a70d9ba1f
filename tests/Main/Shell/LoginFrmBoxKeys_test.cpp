// The box that says why a login ended answers before the login window under
// it: keys that reach the login window while the box is open go to the box
// (letters reach no input, Return closes the box and logs nobody in), until
// the user presses in the login window, which is his choice of it. Keys of
// a burst typed on as the box shows answer nothing, however long the box
// has been shown: only a key after the keyboard was still a moment, with
// the box in sight a moment, answers it. A click on its button answers it
// at once, and the keys typed next are the login window's.
#include "ClientSession.h"
#include "KeyboardKeys.h"
#include "LoginErrorFrm.h"
#include "LoginFrm.h"
#include "ShellButton.h"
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

void TypeKey(QWindow *window, int key, const QString &text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        qt_handleKeyEvent(window, type, key, Qt::NoModifier, text, false, 1);
}

// Longer than a typist's pause, as a user who reads the box first.
constexpr std::chrono::milliseconds ReadingPause{1300};
// A typist's pace.
constexpr std::chrono::milliseconds KeyGap{100};

using namespace std::chrono_literals;

class LoginBoxKeys : public ::testing::Test
{
protected:
    LoginBoxKeys()
    {
        FLogin.show();
        FLogin.edtPassword->setFocus();
    }
    ~LoginBoxKeys() override
    {
        CloseLoginErrorForm();
        SetPrompts(FOldPrompts);
    }

    void Type(int key, const QString &text) { TypeKey(FLogin.windowHandle(), key, text); }

    // The user types z and pauses, and the box shows across his typing as
    // the pause ends.
    void BoxAcrossTyping(std::chrono::milliseconds pause = {})
    {
        Type(Qt::Key_Z, QStringLiteral("z"));
        FLogin.edtPassword->SetText(QString());
        TestWait::PumpFor(pause);
        OpenLoginErrorForm(FSession, QStringLiteral("elsewhere"));
        ASSERT_TRUE(LoginErrorForm());
    }

    // The user goes on typing, letters and Returns, for span.
    void TypeOn(std::chrono::milliseconds span)
    {
        for (int key = 0; key * KeyGap < span; ++key) {
            if (key % 4 == 3)
                Type(Qt::Key_Return, QStringLiteral("\r"));
            else
                Type(Qt::Key_A, QStringLiteral("a"));
            TestWait::PumpFor(KeyGap);
        }
    }

    QString PasswordText() const { return FLogin.edtPassword->Text(); }

    TCountedPrompts FPrompts;
    IPrompts *const FOldPrompts = SetPrompts(&FPrompts);
    TClientSession FSession;
    // Every login the window starts (each first launches the updater).
    static TLoginFormSeams CountingSeams(int &logins)
    {
        TLoginFormSeams seams;
        seams.LaunchUpdater = [&logins] { ++logins; };
        return seams;
    }

    int FLogins = 0;
    TLoginFormSeams FSeams = CountingSeams(FLogins);
    TfrmLogin FLogin{FSession, FSeams};
};

TEST_F(LoginBoxKeys, TypingOnAcrossTheBoxAnswersNothingUntilTheUserHasReadIt)
{
    // A pause of 1.2 s, the box at its end, typing on 0.16 s later, for
    // longer than the box must be in sight.
    BoxAcrossTyping(1200ms);
    TestWait::PumpFor(160ms);
    TypeOn(ReadingPause);
    EXPECT_TRUE(LoginErrorForm()) << "a Return of the burst answered the box";
    EXPECT_EQ(PasswordText().toStdString(), "");
    // Read, then answered.
    TestWait::PumpFor(ReadingPause);
    Type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(TestWait::WaitUntil([] { return !LoginErrorForm(); }));
    EXPECT_EQ(FLogins, 0);
    EXPECT_EQ(FPrompts.Asked, 0);
    // Answered: the keys are the login window's again.
    Type(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(PasswordText().toStdString(), "b");
}

TEST_F(LoginBoxKeys, AClickOnTheBoxsButtonGivesTheLoginWindowTheKeysTypedAtOnce)
{
    BoxAcrossTyping();
    Type(Qt::Key_A, QStringLiteral("a"));
    QWidget *const close = LoginErrorForm()->btnClose;
    const QPointF middle = QRectF(close->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, middle, close->mapToGlobal(middle), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(close, &click);
    }
    ASSERT_TRUE(TestWait::WaitUntil([] { return !LoginErrorForm(); }));
    Type(Qt::Key_P, QStringLiteral("p"));
    Type(Qt::Key_W, QStringLiteral("w"));
    EXPECT_EQ(PasswordText().toStdString(), "pw");
    Type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(FLogins, 1) << "Return in the password logs in";
}

TEST_F(LoginBoxKeys, APressInTheLoginWindowIsTheUsersChoiceOfIt)
{
    OpenLoginErrorForm(FSession, QStringLiteral("elsewhere"));
    ASSERT_TRUE(LoginErrorForm());
    QWidget *const password =
        FLogin.edtPassword->focusWidget() ? FLogin.edtPassword->focusWidget() : FLogin.edtPassword;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), password->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(password, &press);
    Type(Qt::Key_C, QStringLiteral("c"));
    EXPECT_TRUE(PasswordText().contains(u'c')) << PasswordText().toStdString();
    EXPECT_TRUE(LoginErrorForm());
}

} // namespace
