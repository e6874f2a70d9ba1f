#pragma once
// Unit LoginErrorFrm: the small box that says why a login failed or why
// the server ended the session. Not modal, on top, sized to its text, which
// is shown as plain text (it may come from the server). At most one box:
// a new message replaces the old box.

#include "DialogParts.h"

#include <QSize>

class QLabel;
class TClientSession;
class TShellButton;
class TVTImageBox;

inline constexpr const char *LoginErrorFrmUnit = "LoginErrorFrm";

// The box's content size for a text measured as text: 320 wide below 200,
// else 120 more than the text; 150 high below 60, else 90 more.
QSize LoginErrorClientSize(const QSize &text);

class TfrmLoginError : public TVTToolForm
{
public:
    TfrmLoginError(TClientSession &session, const QString &text, QWidget *parent = nullptr);

    TVTImageBox *ImageBox;
    QLabel *lblText;
    TShellButton *btnClose;

    // The text as shown: a server's text beyond MaxTextLength characters
    // is cut, and the measured size is bounded, so no text makes a box
    // larger than the screen.
    static constexpr int MaxTextLength = 1000;
    static constexpr int MaxTextWidth = 480;
    static constexpr int MaxTextHeight = 320;
    // The shown text's size in the box's font.
    QSize MeasureText() const;

protected:
    void InitFormParams() override;

private:
    void Init();
};

// Replaces the open box (if any) by a new one with text.
void OpenLoginErrorForm(TClientSession &session, const QString &text);
// Hides and frees the open box, if any.
void CloseLoginErrorForm();
// The open box, or null.
TfrmLoginError *LoginErrorForm();
