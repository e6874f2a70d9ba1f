#pragma once
// The animated pictures of the transcripts: one QMovie per GIF file and
// shown size, shared by every box that shows it. Each frame is put into the
// documents as the picture's resource (a pixmap) and their views repainted;
// a box that is hidden is not repainted, and a movie nobody shows stops.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <memory>

class QMovie;
class QTextDocument;
class QWidget;

class TChatBoxMovies
{
public:
    TChatBoxMovies();
    ~TChatBoxMovies();

    // When file is an animation: the resource name its frames go to in
    // document (shown in view), the movie running. Empty otherwise.
    QUrl Attach(const QString &file, QSize size, QTextDocument *document, QWidget *view);
    // Forgets every picture of document.
    void Detach(QTextDocument *document);

    int MovieCount() const { return int(FMovies.size()); }
    QMovie *Movie(const QString &file, QSize size) const;

private:
    struct TUser {
        QPointer<QTextDocument> Document;
        QPointer<QWidget> View;
    };
    struct TEntry {
        std::unique_ptr<QMovie> Movie;
        QUrl Name;
        QList<TUser> Users;
    };
    static QString Key(const QString &file, QSize size);
    void OnFrame(TEntry &entry);

    QHash<QString, std::shared_ptr<TEntry>> FMovies;
};

// The one registry of the program.
TChatBoxMovies &ChatBoxMovies();
