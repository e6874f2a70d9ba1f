// Not built: only the exempt function itself may start a loop, not the
// rest of its file: the application's main loop in main() is allowed, a
// helper beside it is found (the line marked "found").
#include <QApplication>

void PumpFirst()
{
    QCoreApplication::processEvents(); // found
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PumpFirst();
    return app.exec();
}
