#pragma once
// Unit InputPickers: what a conversation window does with the pickers of its
// input tool bar. A click on a picker's button frees a picker still open,
// makes a new one owned by the window with its left edge at the button's
// left and its bottom at the button's top, and shows it; the window hears
// of each choice through its handler and gets the focus back in its input
// when the picker goes.

#include "SelEmotionFrm.h"
#include "SelFontFrm.h"

#include <QPointer>
#include <functional>

class TClientSession;

// Where a picker of size goes above button (screen coordinates).
QPoint PickerPosition(const QWidget &button, QSize picker);

class TInputPickers
{
public:
    // window owns the pickers; input gets the focus back when one goes
    // (while window is active).
    TInputPickers(TClientSession &session, QWidget *window, QWidget *input);
    ~TInputPickers();
    TInputPickers(const TInputPickers &) = delete;
    TInputPickers &operator=(const TInputPickers &) = delete;

    TfrmSelEmotion *ShowEmotionPicker(const QWidget &button,
                                      std::function<void(TfrmSelEmotion &)> onChange);
    TfrmSelFont *ShowFontPicker(const QWidget &button, const FontSpec &current,
                                std::function<void(TfrmSelFont &)> onChange);

    TfrmSelEmotion *EmotionPicker() const { return FEmotion; }
    TfrmSelFont *FontPicker() const { return FFont; }

private:
    void Place(QWidget &picker, const QWidget &button);
    void PickerGone();

    TClientSession &FSession;
    QPointer<QWidget> FWindow;
    QPointer<QWidget> FInput;
    QPointer<TfrmSelEmotion> FEmotion;
    QPointer<TfrmSelFont> FFont;
};

// A font picker's owner on each change: when font's text differs from the
// one in the session's chat options, stores it there, writes the options and
// tells the other windows (the session's ChatFontChanged with window); true
// then.
bool StoreChatFont(TClientSession &session, QObject *window, const FontSpec &font);
