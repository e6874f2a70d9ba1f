#include "VTUI_ModalForm.h"

#include "VTUI_NestedLoops.h"
#include "VTUI_Prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

TVTModalToolForm::TVTModalToolForm(QWidget *parent) : TVTToolForm(parent)
{
    setWindowModality(Qt::ApplicationModal);
}

int TVTModalToolForm::ShowModal()
{
    FModalResult = mrNone;
    // Whose code asks: the owner, else the window active before this one.
    QWidget *asking = parentWidget() ? parentWidget() : QApplication::activeWindow();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size());
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    show();
    EnableTopMost();
    QEventLoop loop;
    FLoop = &loop;
    const bool answered = RunNestedLoop(
        asking,
        [&] {
            if (isVisible())
                loop.exec(QEventLoop::DialogExec);
        },
        [&] {
            hide();
            loop.exit();
        });
    FLoop = nullptr;
    if (!answered) {
        // Ended from outside, or the window whose code asked is gone.
        hide();
        FModalResult = mrCancel;
    }
    return FModalResult;
}

void TVTModalToolForm::Done(int result)
{
    FModalResult = result;
    close();
}

void TVTModalToolForm::closeEvent(QCloseEvent *event)
{
    TVTToolForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    if (FLoop)
        FLoop->quit();
}
