#pragma once
// Small pieces the dialogs of this library share: where a dialog puts
// itself, labels that draw over the form's skin, the usual dialog frame, and
// the one open window of a kind.

#include "VTUI_FormFamily.h"
#include "WindowRegistry.h"

#include <Qt>
#include <functional>

class QWidget;

// Moves form's frame to the centre of the free area of the screen that
// holds the main window.
void CentreOnScreen(QWidget *form);

// Labels and choices draw over the form's skin.
template <typename W> W *Transparent(W *widget)
{
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAutoFillBackground(false);
    return widget;
}

// A form of the skinned family (Base) with a single border and the system
// menu and minimise buttons, no maximise button: the dialogs' frame.
template <typename Base> class TDialogFrame : public Base
{
public:
    using Base::Base;

protected:
    void InitFormParams() override
    {
        Base::InitFormParams();
        this->FBorderStyle = TFormBorderStyle::bsSingle;
        this->FBorderIcons = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize};
        this->FShowMaxButton = false;
    }
};

// The one open window of a kind: brought forward when open, else made and
// centred on the screen.
template <typename Form> class TSingleWindow
{
public:
    explicit TSingleWindow(const char *unit)
        // Never freed: windows may outlive the end of main.
        : FWindows(new TWindowRegistry<int, Form>(unit))
    {
    }

    Form *Open(const std::function<Form *()> &make)
    {
        return FWindows->Open(0, [&] {
            Form *form = make();
            CentreOnScreen(form);
            return form;
        });
    }
    // Frees the open window (if any) first: the new one takes its place.
    Form *Replace(const std::function<Form *()> &make)
    {
        QMutexLocker locker(&FormListLock());
        Close();
        return Open(make);
    }
    void Close() { FWindows->Close(0); }
    Form *Find() const { return FWindows->Find(0); }

private:
    TWindowRegistry<int, Form> *FWindows;
};
