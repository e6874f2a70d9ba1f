#include "VTUI_ModalForm.h"

#include "VTUI_Prompts.h"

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
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), size());
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    show();
    EnableTopMost();
    QEventLoop loop;
    FLoop = &loop;
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    FLoop = nullptr;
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
