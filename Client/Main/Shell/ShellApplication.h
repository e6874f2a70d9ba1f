#pragma once
// The application object of the client: the program lives in the tray with
// every window hidden, so closing the last window does not end it; every
// exception that reaches the application object from an event handler stops
// there, as one debugger output line "OnApplicationException=" and its
// message, and the loop goes on.

#include <QApplication>
#include <QByteArray>
#include <future>

class TShellApplication : public QApplication
{
public:
    TShellApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The line written for an exception with this message.
    static QString ExceptionLine(const QString &message);

private:
    // Loads the icon reader, the one picture plugin the login window needs
    // (its other pictures are read by built-in readers, each picture by the
    // reader its first bytes name), on a worker while the start reads
    // settings and deciphers the package. The other plugins load when first
    // asked for.
    std::future<void> FPicturePlugins;
};

// The platform plug-in to ask for before the application object exists: the
// xcb platform when none is named and an X display is set, else none (Qt's
// own choice or the one named).
QByteArray ChooseQpaPlatform(const QByteArray &named, const QByteArray &display);
// Sets QT_QPA_PLATFORM by ChooseQpaPlatform from the environment.
void SelectQpaPlatform();

inline constexpr const char *ApplicationTitle = "Tolvar";
