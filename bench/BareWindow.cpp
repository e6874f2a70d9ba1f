// bare_window: the yardstick for the client's start-up and memory figures
// (StartupMemory_bench). A plain Qt Widgets program that shows one window,
// writes "selftest: shown bare" on standard error when it shows, as the
// client's self-test mode does for its windows, and ends at the first line
// or the end of standard input.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace
{

class TBareWindow : public QWidget
{
protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        std::fputs("selftest: shown bare\n", stderr);
        std::fflush(stderr);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TBareWindow window;
    // About the login window's size, so both paint about as much.
    window.resize(300, 560);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}
