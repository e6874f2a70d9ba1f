#pragma once
// The engine's queue of delayed downloads: per user, a profile request and
// the face and photo files still to fetch. Producers (login initialisation,
// profile answers) queue work with DelayDown; timer 2 of the engine takes one
// user's work per tick with TakeFirst. One item per user id, in the order of
// first queuing; an index by id keeps DelayDown constant-time however long
// the queue grows (a login with tens of thousands of missing faces).

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <list>
#include <mutex>
#include <optional>
#include <vector>

class TDelayDownItem
{
public:
    qint32 UserId = 0;
    bool GetUserInfo = false;
    QString FaceFile;
    QString PhotoFile;
};

class TDelayDownItemList
{
public:
    // Queues work for one user. A user already queued keeps its place: its
    // GetUserInfo is set when getUserInfo is (never cleared), and each
    // non-empty file name replaces the queued one.
    void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                   const QString &photoFile);
    // Takes out the first item; none when the queue is empty.
    std::optional<TDelayDownItem> TakeFirst();
    // Drops every item.
    void Clear();

    int Count() const;
    // A copy of the queue in order, for inspection.
    std::vector<TDelayDownItem> Items() const;

private:
    mutable std::mutex FLock;
    std::list<TDelayDownItem> FItems;
    QHash<qint32, std::list<TDelayDownItem>::iterator> FIndex;
};
