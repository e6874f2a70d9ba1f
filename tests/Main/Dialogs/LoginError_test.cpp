// The login error box: its size from the measured text, the server's text
// shown as plain text however long, one box at a time, and the keys that
// close it.
#include "ClientSession.h"
#include "KeyboardKeys.h"
#include "LoginErrorFrm.h"
#include "ShellButton.h"
#include "TestWait.h"
#include "VTUI_Images.h"
#include "VTUI_Keyboard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace
{

int OpenBoxes()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmLoginError"))
            ++count;
    return count;
}

TEST(LoginErrorBox, SizeFollowsTheMeasuredText)
{
    struct TRow {
        QSize Text, Client;
    };
    const TRow rows[] = {
        {{80, 15}, {320, 150}},   // short text
        {{199, 59}, {320, 150}},  // just below both limits
        {{200, 60}, {320, 150}},  // at the limits: 120 and 90 more
        {{300, 15}, {420, 150}},  // a 300-pixel line
        {{250, 100}, {370, 190}}, // several lines
    };
    for (const TRow &row : rows)
        EXPECT_EQ(LoginErrorClientSize(row.Text), row.Client) << row.Text.width();
}

TEST(LoginErrorBox, ServerTextStaysPlainAndBounded)
{
    // The error box shows only the text it is given: an empty session.
    TClientSession session;
    const QString markup = QStringLiteral("<b>x</b><a href=\"file:///etc/passwd\">y</a>");
    const QString hostile = markup + QString(10000, u'错');
    TfrmLoginError box(session, hostile);
    EXPECT_EQ(box.lblText->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box.lblText->text().startsWith(markup));
    EXPECT_LE(box.lblText->text().size(), TfrmLoginError::MaxTextLength + 1);
    const QSize measured = box.MeasureText();
    EXPECT_LE(measured.width(), TfrmLoginError::MaxTextWidth);
    EXPECT_LE(measured.height(), TfrmLoginError::MaxTextHeight);
    EXPECT_LT(box.width(), TfrmLoginError::MaxTextWidth + 200);
    EXPECT_LT(box.height(), TfrmLoginError::MaxTextHeight + 200);

    // A short text gets the smallest box, and the text fits the label.
    TfrmLoginError small(session, QStringLiteral(u"帐号或密码错误！"));
    EXPECT_LT(small.MeasureText().width(), 200);
    EXPECT_GE(small.lblText->width(), small.MeasureText().width());
    EXPECT_LT(small.width(), box.width());

    // The warning sign is a picture of the size it is shown at, never a
    // small one stretched.
    const QImage sign = small.ImageBox->Image().CurrentFrame();
    ASSERT_FALSE(sign.isNull());
    EXPECT_EQ(sign.size(), small.ImageBox->size());
}

TEST(LoginErrorBox, ANewErrorReplacesTheBoxAndAClosedBoxIsMadeAfresh)
{
    // The error box shows only the text it is given: an empty session.
    TClientSession session;
    OpenLoginErrorForm(session, QStringLiteral("first"));
    QPointer<TfrmLoginError> first = LoginErrorForm();
    ASSERT_TRUE(first);
    OpenLoginErrorForm(session, QStringLiteral("second"));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return first.isNull(); }));
    ASSERT_TRUE(LoginErrorForm());
    EXPECT_EQ(LoginErrorForm()->lblText->text(), QStringLiteral("second"));
    EXPECT_EQ(OpenBoxes(), 1);

    QPointer<TfrmLoginError> second = LoginErrorForm();
    // As the user's click arrives.
    const QPointF at(5, 5);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, second->btnClose->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(second->btnClose, &click);
    }
    EXPECT_TRUE(TestWait::WaitUntil([&] { return second.isNull(); }));
    EXPECT_EQ(LoginErrorForm(), nullptr);
    OpenLoginErrorForm(session, QStringLiteral("third"));
    ASSERT_TRUE(LoginErrorForm());
    EXPECT_EQ(LoginErrorForm()->lblText->text(), QStringLiteral("third"));
    CloseLoginErrorForm();
    EXPECT_TRUE(TestWait::WaitUntil([] { return OpenBoxes() == 0; }));
}

TEST(LoginErrorBox, EnterAndEscapeCloseItAsTheyCloseEveryMessageBox)
{
    // The error box shows only the text it is given: an empty session.
    TClientSession session;
    struct TRow {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Closes;
    };
    const TRow rows[] = {
        {Qt::Key_Return, Qt::NoModifier, true}, {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true}, {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
    };
    for (const TRow &row : rows) {
        OpenLoginErrorForm(session, QStringLiteral(u"帐号或密码错误！"));
        const QPointer<TfrmLoginError> box = LoginErrorForm();
        ASSERT_TRUE(box);
        // The box takes the keyboard as it opens.
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] { return box && QGuiApplication::focusWindow() == box->windowHandle(); }));
        // The user has read it: his key answers (a burst typed on as it
        // opens answers nothing; the log-off tests take that).
        NoteUserInput();
        KeyboardKeys::Press(row.Key, row.Modifiers);
        EXPECT_EQ(!box || !box->isVisible(), row.Closes) << row.Key << " " << row.Modifiers.toInt();
        CloseLoginErrorForm();
        EXPECT_TRUE(TestWait::WaitUntil([&] { return box.isNull(); }));
    }
}

} // namespace
