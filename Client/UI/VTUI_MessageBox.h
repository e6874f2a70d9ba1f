#pragma once
// Unit VTUI_MessageBox: the skinned modal message box of every warning,
// confirmation and simple question. Callers go through Prompts() so tests
// can answer for the user; the layout is a pure function of the measured
// text.

#include "VTUI_Color.h"
#include "VTUI_ModalForm.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class TVTButton;
class TVTImageBox;
class TVTLabel;

struct TMessageBoxLayout {
    QSize Client; // the whole form
    bool IconVisible = false;
    QRect Icon;
    QPoint Label;
    std::vector<QRect> Buttons; // first, second
};

// The layout for a text measured as one line (text), a button set, an icon
// and the height of the form's title band.
TMessageBoxLayout MessageBoxLayout(QSize text, int buttons, int icon, int titleHeight);

// The result of each button of a set; empty for an unknown set.
std::vector<int> MessageBoxResults(int buttons);

// The picture of an icon (null for none or an unknown one).
QImage MessageBoxPicture(int icon);

class TfrmMessageBox : public TVTModalToolForm
{
public:
    TfrmMessageBox(const QString &text, int buttons, int icon);

    const TMessageBoxLayout &Layout() const { return FLayout; }
    TVTLabel *Label() const { return FLabel; }
    TVTImageBox *ImageBox() const { return FImageBox; }
    // The buttons shown, first then second.
    const std::vector<TVTButton *> &Buttons() const { return FButtons; }

private:
    void Init();

    int FButtonSet;
    int FIcon;
    QString FText;
    TVTLabel *FLabel;
    TVTImageBox *FImageBox;
    std::vector<TVTButton *> FButtons;
    TMessageBoxLayout FLayout;
};

// Shows the box and returns its modal result; mrNone after a failure.
int VTMessageBox(const QString &text, int buttons, int icon);
// The same on a form of colour color.
int VTMessageBox(const QString &text, TColor color, int buttons, int icon);
