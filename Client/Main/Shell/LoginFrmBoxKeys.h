#pragma once
// The box that says why a login ended (a forced log-off, a refused login)
// is answered before the login window under it takes a key: the user may be
// typing on from the window just closed, and a letter in the password, or an
// Enter meant for the box, would go out as the password. Keys that reach the
// login window while the box is open go to the box, which is given the
// keyboard; a press in the login window is the user's choice of it and ends
// that for the box then open. Once the box is answered, by a key or a click,
// the keyboard goes back to the login window: where no window manager picks
// the next window, nothing else gives it the keyboard, and Qt may call it
// active while the X server's keyboard goes nowhere.

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

class TLoginBoxKeys : public QObject
{
public:
    // Watches the keys of login while it lives (a child of it).
    explicit TLoginBoxKeys(QWidget &login);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Filter(QObject *watched, QEvent &event);
    // The box closed: the keyboard to the login window.
    void BoxHidden();
    // The box that answers first: shown, and not one the user pressed past.
    QWidget *OpenBox() const;

    QWidget &FLogin;
    // The box open when the user last pressed in the login window.
    QPointer<QWidget> FPassedBox;
};
