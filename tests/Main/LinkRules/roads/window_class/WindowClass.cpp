// Not built: a window class of ours on QWidget itself that the check has
// not been told of (its class line is marked "found"), beside a child
// widget and a top-level widget the check knows is served otherwise (the
// hover card): their calls are not found, the unknown window's are not
// either until it is placed.
#include <QWidget>

class TfrmUnknown : public QWidget // found
{
public:
    TfrmUnknown() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
};

class TCardWindow : public QWidget
{
public:
    TCardWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {}
};

class TStrip : public QWidget
{
public:
    explicit TStrip(QWidget *parent) : QWidget(parent) {}
};

void ShowThem(TfrmUnknown &unknown, TCardWindow &card, TStrip &strip)
{
    unknown.show();
    card.raise();
    strip.raise();
}
