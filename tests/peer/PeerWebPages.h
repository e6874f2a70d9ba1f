#pragma once
// The service's web server as far as the client's web windows need it: fixed
// pages served over HTTP/1.0 on 127.0.0.1 (an ephemeral port) from a thread
// of its own, so a test's waits need not run an event loop for it. Every
// request is recorded by its path; a page is looked up without the query,
// and an unknown path gets 404.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

namespace TestPeer
{

class TPeerWebPages
{
public:
    TPeerWebPages() = default;
    ~TPeerWebPages() { Stop(); }
    TPeerWebPages(const TPeerWebPages &) = delete;
    TPeerWebPages &operator=(const TPeerWebPages &) = delete;

    // path: "/register/" and the like; html: the whole page (UTF-8).
    void SetPage(const QString &path, const QByteArray &html);
    bool Start();
    void Stop();
    quint16 Port() const { return FPort; }
    // "http://127.0.0.1:<port><path>".
    QString Url(const QString &path) const;
    QStringList Requests() const;

    // An account page: a short form and, at its end, one link per target.
    // clickItself: the page's own script clicks the links in order once a
    // second, as a user finishing the form would.
    static QByteArray AccountPage(const QStringList &targets, bool clickItself);

private:
    void Serve();

    mutable std::mutex FLock;
    QHash<QString, QByteArray> FPages;
    QStringList FRequests;
    std::atomic<bool> FStopping{false};
    std::atomic<quint16> FPort{0};
    std::thread FThread;
};

} // namespace TestPeer
