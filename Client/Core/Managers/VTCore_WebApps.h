#pragma once
// Unit VTCore_WebApps: the organisation's web applications and the user's own.
// The catalogue comes with the login answer and with every list the server
// pushes ("WebApps.GetUserWebApps[ACK]"); the login choice per application
// (which account and password open it) lives in the user's "WebApps.xml",
// whose server copy replaces the local file at each login and which is
// uploaded whole after each change. Icons are fetched by a worker thread
// over block transfer into "Temp/WebApps/" under the installation root.
//
// The file keeps its format (the server and other installations read it),
// passwords included; it is written readable by its owner only, and its
// content is never logged. Icon names come from the server and become paths
// only through the safe-join helper.

#include "DateTime.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QImage>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ISession;
class TBindingEvent;
class TBTDOC20;
class TBTNode20;
class TWebAppManager;

inline constexpr const char *VTCore_WebAppsUnit = "VTCore_WebApps";

class TWebAppItem
{
public:
    qint32 AppId = 0;
    qint32 ForUserId = 0; // 0: the organisation's; else its owner
    QString AppName;
    QString Category;
    QString Introduction;
    QString AppImage;  // the icon's file name on the server and in the icon folder
    QString AppUrl;    // host placeholder already replaced
    qint16 Method = 0; // 0 GET, 1 POST
    QString PostData;  // host placeholder already replaced
    qint32 Popup = 0;
    qint16 ClientWebBrowser = 0;
    qint32 WebBrowserWidth = 0;
    qint32 WebBrowserHeight = 0;
    qint16 ShortCut = 0;
    qint32 OrderValue = 0;
    QString CreateTime; // local, "YYYY-MM-DD HH:MM:SS"
    // From WebApps.xml.
    qint32 LoginType = 0;
    QString UserName;
    QString Password;
    QImage Icon; // null until its file exists
    bool IconDownloaded = false;
};
using TWebAppItemPtr = std::shared_ptr<TWebAppItem>;

class TWebAppList
{
public:
    void Add(TWebAppItemPtr item) { FItems.push_back(std::move(item)); }
    void Clear() { FItems.clear(); }
    int GetCount() const { return int(FItems.size()); }
    TWebAppItemPtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TWebAppItemPtr> FItems;
};

struct TWebAppImageDownloadTask {
    QString ImageName;
    bool Downloaded = false;
    int RetryCount = 0;
};

// Fetches queued icons, one at a time, each at most MaxTries times.
class TWebAppImageDownloadThread final : public TThread
{
public:
    static constexpr int MaxTries = 3;

    TWebAppImageDownloadThread(const TMaking &making, TWebAppManager &manager);

    // Queues the name unless it is queued already (any letter case).
    void AddDownloadTask(const QString &imageName);

protected:
    void Execute() override;
    // The current download finishes first.
    void WakeForTerminate() override { FWakeEvent.SetEvent(); }

private:
    // The task not yet downloaded that comes first, or null.
    std::shared_ptr<TWebAppImageDownloadTask> NextTask();
    void DownloadFaceFile(TWebAppImageDownloadTask &task);

    TWebAppManager &FManager;
    TEvent FWakeEvent{true, false};
    std::mutex FTaskLock;
    std::vector<std::shared_ptr<TWebAppImageDownloadTask>> FTasks;
};

class TWebAppManager
{
public:
    static constexpr const char *GetUserWebAppsAck = "WebApps.GetUserWebApps[ACK]";
    static constexpr std::chrono::milliseconds DefaultImageTimeout{3500};

    // convertUrl fills the server's web host into an address.
    TWebAppManager(ISession &session, std::function<QString(const QString &)> convertUrl);
    // Stops the icon thread.
    ~TWebAppManager();
    TWebAppManager(const TWebAppManager &) = delete;
    TWebAppManager &operator=(const TWebAppManager &) = delete;

    // Hold the lock while walking WebApps().
    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    TWebAppList &WebApps() { return FWebApps; }
    TWebAppItemPtr FindWebApp(qint32 appId, bool useLock = true);

    // Tests shorten the wait for an icon's answer.
    std::chrono::milliseconds ImageTimeout = DefaultImageTimeout;
    // The icon folder ("Temp/WebApps/" under the installation root).
    static QString ImageFolder();

    // ---- Requests: nothing unless logged in.
    void AddWebApp(const QString &appName, const QString &category, const QString &introduction,
                   const QString &appImageFile, const QString &appUrl, qint16 method,
                   const QString &postData, qint16 popup, qint16 clientWebBrowser,
                   qint32 webBrowserWidth, qint32 webBrowserHeight, qint16 shortCut);
    void ModifyWebApp(qint32 appId, const QString &appName, const QString &category,
                      const QString &introduction, const QString &appUrl, qint16 method,
                      const QString &postData, qint16 popup, qint16 clientWebBrowser,
                      qint32 webBrowserWidth, qint32 webBrowserHeight, qint16 shortCut);
    void ChangeWebAppImage(qint32 appId, const QString &imageFile);
    void RemoveWebApp(qint32 appId);
    // Stores the login choice in WebApps.xml and uploads the file.
    void SaveLocalSetting(qint32 appId, qint32 loginType, const QString &userName,
                          const QString &password);

    // ---- Session.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    void ClearLoginedData(bool useLock = true);
    // Queues every missing icon.
    void DownloadWebAppImages();
    // Stops the icon thread; the list stays until the next login.
    void UpdateDataWhenLogout();

private:
    friend class TWebAppImageDownloadThread;

    QString SettingPath() const;
    // Reads every entry of "webapps" into the list (caller holds the lock);
    // an incomplete entry ends the reading.
    void ReadWebApps(const TBTNode20 *webApps);
    void OnGetUserWebAppsAckExecute(TBindingEvent *sender);
    // The icon thread's end of a download: loads the icon of every
    // application showing that picture.
    void IconStored(const QString &imageName, const QString &path);
    void StopImageThread();

    ISession &FSession;
    std::function<QString(const QString &)> FConvertUrl;
    std::recursive_mutex FLock;
    TWebAppList FWebApps;
    // Taken alone: stopping the thread never waits under FLock.
    std::mutex FThreadLock;
    TThreadPtr<TWebAppImageDownloadThread> FImageDownloadThread;
    std::unique_ptr<TBindingEvent> FGetUserWebAppsAck;
};
