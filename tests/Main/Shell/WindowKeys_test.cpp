// The windows that are no box but close on a key where a user expects it
// (VTUI_DialogKeys.h): the message manager on Escape, the about box on
// Escape and Enter, the picture viewer on Escape; nothing else closes them.
// Each is opened by the program's own road, so it holds the keyboard.
#include "AboutFrm.h"
#include "ClientSession.h"
#include "KeyboardKeys.h"
#include "MsgMngFrm.h"
#include "TestWait.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_PageControl.h"
#include "VTUI_WindowShow.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

enum class TWindow { MessageManager, About, Viewer };

// Opens the window; nullptr when it could not.
QWidget *Open(TWindow window, TClientSession &session, const QString &picture)
{
    switch (window) {
    case TWindow::MessageManager: {
        auto *form = new TfrmMsgMng(session);
        form->setAttribute(Qt::WA_DeleteOnClose);
        ShowAsked(*form);
        // Where the keyboard sat when the key was found ignored.
        form->pgctrlClient->setFocus();
        return form;
    }
    case TWindow::About:
        OpenAboutForm();
        return AboutForm();
    case TWindow::Viewer:
        return OpenImageViewerForm(picture);
    }
    return nullptr;
}

TEST(WindowKeys, EachWindowClosesOnItsKeysOnly)
{
    struct TRow {
        const char *Name;
        TWindow Window;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Closes;
    } rows[] = {
        {"message manager, Escape on its page tabs",
         TWindow::MessageManager,
         Qt::Key_Escape,
         {},
         true},
        {"message manager, Enter", TWindow::MessageManager, Qt::Key_Return, {}, false},
        {"about box, Escape", TWindow::About, Qt::Key_Escape, {}, true},
        {"about box, Enter", TWindow::About, Qt::Key_Return, {}, true},
        {"about box, the keypad's Enter", TWindow::About, Qt::Key_Enter, Qt::KeypadModifier, true},
        {"about box, a letter", TWindow::About, Qt::Key_A, {}, false},
        {"about box, Ctrl+Enter", TWindow::About, Qt::Key_Return, Qt::ControlModifier, false},
        {"picture viewer, Escape", TWindow::Viewer, Qt::Key_Escape, {}, true},
        {"picture viewer, Enter", TWindow::Viewer, Qt::Key_Return, {}, false},
        {"picture viewer, Shift+Escape", TWindow::Viewer, Qt::Key_Escape, Qt::ShiftModifier, false},
    };
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        TClientSession session;
        session.SetUserRoot(dir.path());
        const QPointer<QWidget> window = Open(row.Window, session, picture);
        ASSERT_TRUE(window);
        ASSERT_TRUE(TestWait::WaitUntil([&] {
            return window && QGuiApplication::focusWindow() == window->windowHandle();
        })) << "the window never had the keyboard";
        KeyboardKeys::Press(row.Key, row.Modifiers);
        QApplication::processEvents();
        const auto closed = [&] { return !window || !window->isVisible(); };
        if (row.Closes)
            EXPECT_TRUE(TestWait::WaitUntil(closed));
        else
            EXPECT_FALSE(closed());
        CloseAboutForm();
        CloseAllImageViewerForms();
        delete window.data();
    }
}

} // namespace
