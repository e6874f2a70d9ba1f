#pragma once
// Qt's own strings (the buttons of message boxes, the file and colour
// choosers, the text boxes' menus) in the program's language, whatever the
// desktop's locale: the program speaks Chinese throughout.

#include <QLocale>

class QCoreApplication;

// The language of the program's texts.
QLocale ProgramLocale();

// Makes the program's locale the default one and installs Qt's translation
// catalogue for it on the application. Returns false when the catalogue is
// not installed (Qt's strings then stay in English).
bool InstallQtTranslations(QCoreApplication &app);
