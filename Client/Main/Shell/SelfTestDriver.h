#pragma once
// The self-test mode's script: commands on standard input, one a line, each
// answered with one line on standard output, "selftest: ok[ RESULT]" or
// "selftest: error REASON", that reach the program's widgets by object name
// and act on them as the user's input would (see CommandUsage). Commands
// run in order, one per turn of the event loop; a click answers before it
// acts, so a modal window it opens keeps answering the commands after it.
// Texts in answers are on one line: "\" as "\\", a line break as "\n", a tab
// as "\t".

#include "SelfTestWidgets.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class TSelfTestDriver : public QObject
{
public:
    using TWriter = std::function<void(const QString &line)>;
    using TRoots = std::function<QList<QObject *>()>;

    // Answers through write; extraRoots gives the objects beside the windows
    // whose children a name may name (the data module's actions).
    TSelfTestDriver(TWriter write, TRoots extraRoots);

    // Queues a command line; it runs on a later turn of the event loop.
    void Post(const QString &line);
    // Runs a command line now.
    void Run(const QString &line);

    // One line per command: its name, arguments and what it does.
    static QStringList CommandUsage();

private:
    struct TArgs {
        QStringList Words;
        QString Rest;
    };
    struct TCommand {
        const char *Name;
        int Words;        // names before the rest of the line
        bool Rest;        // whether it takes the rest of the line (a text)
        const char *Args; // as help shows them
        const char *Does;
        void (TSelfTestDriver::*Run)(const TArgs &);
    };
    static const TCommand Commands[];

    void Schedule();
    void RunNext();
    void Ok(const QString &result = QString());
    void Error(const QString &reason);
    // The visible widget path names, or null after an error answer.
    QWidget *Widget(const QString &path);
    // Where a user's key would go, or null after an error answer.
    QWidget *KeyboardTarget();
    // The list the widget path names holds (rows keeps it), or null after
    // an error answer.
    IVTRowActivation *List(const QString &path, SelfTestWidgets::TRows &rows);
    // The list named by the first word, when it shows the row keyed by the
    // second; else the error is answered and nullptr returned.
    IVTRowActivation *ListWithRow(const TArgs &args, SelfTestWidgets::TRows &rows);

    void Windows(const TArgs &);
    void Choose(const TArgs &args);
    void Click(const TArgs &args);
    void Type(const TArgs &args);
    void TypeIn(const TArgs &args);
    void Key(const TArgs &args);
    void Text(const TArgs &args);
    void Checked(const TArgs &args);
    void Focus(const TArgs &);
    void Active(const TArgs &);
    void Place(const TArgs &args);
    // Answers a screen rectangle and the native id of widget's window.
    void PlaceAnswer(const QRect &place, const QWidget &widget);
    void Page(const TArgs &args);
    void Rows(const TArgs &args);
    void ActivateRow(const TArgs &args);
    void ClickRowLink(const TArgs &args);
    void PointFace(const TArgs &args);
    void RowPlace(const TArgs &args);
    void Title(const TArgs &args);
    void Close(const TArgs &args);
    void Help(const TArgs &);
    void Quit(const TArgs &);

    TWriter FWrite;
    TRoots FExtraRoots;
    QStringList FQueue;
    bool FScheduled = false;
    // Where the last typing or click went: unless a menu or a modal window
    // has the keyboard, keys go to the focus inside its window.
    QPointer<QWidget> FLastTarget;
};

// A text as one line of an answer.
QString SelfTestAnswerText(const QString &text);
