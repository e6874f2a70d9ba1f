#include "VTUI_ChatBoxMovies.h"

#include "VTUI_ChatBoxHtml.h"
#include "VTUI_ErrorHook.h"

#include <QCoreApplication>
#include <QMovie>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

TChatBoxMovies::TChatBoxMovies() = default;
TChatBoxMovies::~TChatBoxMovies() = default;

QString TChatBoxMovies::Key(const QString &file, QSize size)
{
    return QStringLiteral("%1|%2x%3").arg(file).arg(size.width()).arg(size.height());
}

QMovie *TChatBoxMovies::Movie(const QString &file, QSize size) const
{
    const auto it = FMovies.constFind(Key(file, size));
    return it == FMovies.constEnd() ? nullptr : it.value()->Movie.get();
}

QUrl TChatBoxMovies::Attach(const QString &file, QSize size, QTextDocument *document, QWidget *view)
{
    const QString key = Key(file, size);
    auto it = FMovies.find(key);
    if (it == FMovies.end()) {
        auto movie = std::make_unique<QMovie>(file);
        if (!movie->isValid() || movie->frameCount() == 1)
            return {};
        // A single-frame answer of -1 from a still format is no animation.
        if (movie->frameCount() < 0 && !QByteArray(movie->format()).contains("gif"))
            return {};
        if (size.isValid())
            movie->setScaledSize(size);
        auto entry = std::make_shared<TEntry>();
        entry->Name = QUrl(QStringLiteral("vtmovie:%1").arg(FMovies.size() + 1));
        entry->Movie = std::move(movie);
        TEntry *raw = entry.get();
        QObject::connect(
            entry->Movie.get(), &QMovie::frameChanged,
            UIGuard({VTUI_ChatBoxUnit, "TVTChatBox.OnMovieFrame"}, [this, raw] { OnFrame(*raw); }));
        it = FMovies.insert(key, entry);
    }
    TEntry &entry = *it.value();
    bool known = false;
    for (const TUser &user : entry.Users)
        known = known || user.Document == document;
    if (!known)
        entry.Users.append({document, view});
    if (entry.Movie->state() != QMovie::Running)
        entry.Movie->start();
    document->addResource(QTextDocument::ImageResource, entry.Name, entry.Movie->currentPixmap());
    return entry.Name;
}

void TChatBoxMovies::Detach(QTextDocument *document)
{
    for (auto &entry : FMovies) {
        entry->Users.removeIf(
            [&](const TUser &user) { return !user.Document || user.Document == document; });
        if (entry->Users.isEmpty())
            entry->Movie->stop();
    }
}

void TChatBoxMovies::OnFrame(TEntry &entry)
{
    // A pixmap, made once for every view: an image would be converted at
    // every draw.
    const QPixmap frame = entry.Movie->currentPixmap();
    bool anyone = false;
    for (const TUser &user : entry.Users) {
        if (!user.Document)
            continue;
        anyone = true;
        user.Document->addResource(QTextDocument::ImageResource, entry.Name, frame);
        // Same size every frame: a repaint, no new layout.
        if (user.View && user.View->isVisible())
            user.View->update();
    }
    if (!anyone) {
        entry.Users.clear();
        entry.Movie->stop();
    }
}

namespace
{
std::unique_ptr<TChatBoxMovies> gMovies;
void FreeChatBoxMovies()
{
    gMovies.reset();
}
} // namespace

TChatBoxMovies &ChatBoxMovies()
{
    if (!gMovies) {
        gMovies = std::make_unique<TChatBoxMovies>();
        // Movies hold timers: they go before the application object does.
        if (QCoreApplication::instance())
            qAddPostRoutine(FreeChatBoxMovies);
    }
    return *gMovies;
}
