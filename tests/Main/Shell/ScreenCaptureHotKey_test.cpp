// The main window's capture hot key opens the screen-capture tool through
// the facade, over the picture of the installed desktop.
#include "AppRuntime.h"
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "DesktopAccess.h"
#include "ListPages.h"
#include "MainFrm.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

class TPictureDesktop : public TDesktopAccess
{
public:
    QSize ScreenSize() override { return {640, 480}; }
    QImage CaptureScreen() override
    {
        QImage image(ScreenSize(), QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        return image;
    }
    void KeyEvent(uint8_t, bool) override {}
    void MoveCursor(int, int) override {}
    void ButtonEvent(int, bool) override {}
};

// Notes each window named name that shows, runs meanwhile on it and then
// answers it with Esc.
class TEscOnShow : public QObject
{
public:
    TEscOnShow(QString name, std::function<void()> meanwhile)
        : FName(std::move(name)), FMeanwhile(std::move(meanwhile))
    {
        qApp->installEventFilter(this);
    }
    QStringList Shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->objectName() == FName) {
            Shown.append(FName);
            QTimer::singleShot(0, widget, [this, widget] {
                FMeanwhile();
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(widget, &esc);
            });
        }
        return false;
    }

private:
    QString FName;
    std::function<void()> FMeanwhile;
};

TEST(ScreenCaptureHotKey, OpensTheToolThroughTheFacade)
{
    // The program's own facade slots over a session nobody is logged in to:
    // the hot key reads no records.
    TClientSession session;
    TDialogWizard wizard;
    DefaultShellHooks().FillDialogWizard(wizard, session);
    TDialogWizard *previousWizard = DialogWizard();
    SetDialogWizard(&wizard);
    const std::shared_ptr<TDesktopAccess> previousDesktop = DesktopAccess();
    SetDesktopAccess(std::make_shared<TPictureDesktop>());
    {
        TListPages pages;
        TMainFormSeams seams = DefaultMainFormSeams();
        seams.CreateTrayIcon = [] { return std::make_unique<TFakeTrayIcon>(); };
        seams.CopyDataPath = nullptr;
        seams.WatchSleep = false;
        seams.CatchTerminationSignals = false;
        TfrmMain form(session, pages, seams);
        // The key again while the tool shows opens no second one.
        TEscOnShow esc(QStringLiteral("frmSnapScreen"),
                       [&] { form.WMHotKey(TfrmMain::HotKeyId_CutScreen); });
        form.WMHotKey(TfrmMain::HotKeyId_CutScreen);
        EXPECT_EQ(esc.Shown, QStringList{QStringLiteral("frmSnapScreen")});
        for (QWidget *window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->objectName() == QStringLiteral("frmSnapScreen") &&
                         window->isVisible());
    }
    SetDesktopAccess(previousDesktop);
    SetDialogWizard(previousWizard);
}

} // namespace
