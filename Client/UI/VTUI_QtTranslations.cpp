#include "VTUI_QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QLocale ProgramLocale()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

bool InstallQtTranslations(QCoreApplication &app)
{
    QLocale::setDefault(ProgramLocale());
    // "qt" is the meta catalogue that pulls in qtbase and the other modules'.
    auto *translator = new QTranslator(&app);
    if (!translator->load(ProgramLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
