#pragma once
// The settings dialogs each keep one window: made on the first open,
// centred on the screen and freed when closed; a later open brings the same
// window forward. Every step holds FormListLock (main thread only).

#include "WindowRegistry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

inline void CentreOnScreen(QWidget *form)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = form->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form->move(frame.topLeft());
    }
}

template <typename Form> class TSingleWindow
{
public:
    // The open window; null when none is open or it is closing.
    Form *Get() const { return FForm && FForm->isVisible() ? FForm.data() : nullptr; }

    // The open window, else make()'s new one (freed when closed), brought
    // forward.
    template <typename Make> Form *Open(Make &&make)
    {
        QMutexLocker locker(&FormListLock());
        if (!Get()) {
            FForm = make();
            FForm->setAttribute(Qt::WA_DeleteOnClose);
            CentreOnScreen(FForm);
        }
        BringWindowForward(FForm);
        return FForm;
    }

    void Close()
    {
        QMutexLocker locker(&FormListLock());
        if (Form *form = Get()) {
            form->hide();
            form->close();
        }
        FForm = nullptr;
    }

private:
    QPointer<Form> FForm;
};
