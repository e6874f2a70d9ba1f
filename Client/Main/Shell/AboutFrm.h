#pragma once
// Unit AboutFrm: the about box, a borderless picture of the program with its
// version, closed by a click anywhere on it, Escape or Enter. One at a time.

#include <QWidget>

class QLabel;

inline constexpr const char *AboutFrmUnit = "AboutFrm";

// "版本: " and the major, minor and release numbers (the fourth part of
// a file version is not shown).
QString AboutVersionText(int major, int minor, int release);

class TfrmAbout : public QWidget
{
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    QLabel *imgAbout;
    QLabel *lblVersion;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Makes the about box when there is none, and shows it in front.
void OpenAboutForm();
// Hides and frees the about box when there is one.
void CloseAboutForm();
// The about box, or null.
TfrmAbout *AboutForm();
