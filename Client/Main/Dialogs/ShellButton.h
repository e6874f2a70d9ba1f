#pragma once
// A small push button drawn by itself over a skinned form, for the shell's
// own small windows until the toolkit's skinned buttons take their place: a
// rounded face, lighter when hovered, darker when held, the caption centred.

#include <QAbstractButton>

class TShellButton : public QAbstractButton
{
public:
    explicit TShellButton(const QString &caption, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {75, 25}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool FHover = false;
};
