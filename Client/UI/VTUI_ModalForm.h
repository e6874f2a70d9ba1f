#pragma once
// A skinned tool form shown modally: ShowModal runs a local event loop
// (timers and the event bus keep running; VTUI_NestedLoops.h) until Done sets
// a result or the form is closed, which answers mrCancel, as does a loop
// ended by a logout or by the freeing of the window that asked.

#include "VTUI_FormFamily.h"

#include <QEventLoop>

class TVTModalToolForm : public TVTToolForm
{
public:
    explicit TVTModalToolForm(QWidget *parent = nullptr);

    // Shows the form centred on the screen, on top and application-modal,
    // and returns its result once it is closed.
    int ShowModal();
    void Done(int result);
    int ModalResult() const { return FModalResult; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int FModalResult = 0;
    QEventLoop *FLoop = nullptr;
};
