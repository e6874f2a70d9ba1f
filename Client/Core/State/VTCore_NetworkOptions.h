#pragma once
// The server list of the installation ("Config/Network.xml") and the entry
// every connection uses. The login thread probes the entries and sets the
// current one while windows may read or edit the list, and worker threads
// read the current entry: the group keeps both under a lock and hands out
// copies.

#include <QList>
#include <QString>
#include <functional>
#include <mutex>

// How an entry is probed; tests shorten the wait and bind to loopback.
struct TProbeSettings {
    int TimeoutMs = 2000;
    QString BindAddress; // empty: any local address
};

// One server entry.
struct TNetworkItem {
    QString NetworkName;
    QString Address; // trimmed (SetAddress)
    int Port = 0;
    int LocalPort = 0; // 0: any
    // The proxy fields are kept and written back; no connection uses them.
    int ProxyType = 0;
    QString ProxyAddress;
    int ProxyPort = 0;
    QString Username;
    QString Password;
    QString Domain;
    // Milliseconds of the last successful probe, -1 while none succeeded;
    // not stored.
    int ProbeTime = -1;

    void SetAddress(const QString &address);

    // Registers with the peer-to-peer server at Address:p2pServicePort and,
    // when that succeeds within the time-out, sets ProbeTime to the elapsed
    // milliseconds; otherwise leaves it. Blocks the calling thread.
    void Probe(int p2pServicePort, const TProbeSettings &settings = {});

    // Copies every stored field (not ProbeTime), the address through
    // SetAddress.
    void AssignStoredFields(const TNetworkItem &source);
    bool SameStoredFields(const TNetworkItem &other) const;
};

class TNetworkOptions
{
public:
    // Reads the server list at once.
    TNetworkOptions();
    TNetworkOptions(const TNetworkOptions &) = delete;
    TNetworkOptions &operator=(const TNetworkOptions &) = delete;

    // "Config/Network.xml" under the installation root.
    static QString FileName();
    // The entry made from the start-up settings when the list is empty.
    static TNetworkItem DefaultItem();

    // Copies of the list in file order; the network dialogs edit a copy and
    // hand it back, then call SaveData.
    QList<TNetworkItem> Items() const;
    void SetItems(const QList<TNetworkItem> &items);

    // The entry the login chose (empty before the first choice).
    TNetworkItem CurrentNetwork() const;
    // Takes every stored field of item.
    void SetCurrentNetwork(const TNetworkItem &item);

    // Probes copies of the entries in list order (no lock held while a probe
    // waits) and returns them; stopRequested is asked between two probes.
    // The measured times are also kept in the list unless it was replaced
    // meanwhile.
    QList<TNetworkItem> ProbeItems(int p2pServicePort,
                                   const std::function<bool()> &stopRequested = {},
                                   const TProbeSettings &settings = {});

    // Rebuilds the list from the file (every ProbeTime starts again at -1);
    // an empty result gets the default entry.
    void LoadData();
    void SaveData() const;

    // Told after every change of the list (SetItems, LoadData), on the
    // changing thread, with no lock held; one listener (the session), which
    // may read the list again from inside.
    void SetOnChanged(std::function<void()> handler);

private:
    void TellChanged() const;

    mutable std::mutex FLock;
    std::function<void()> FOnChanged;
    QList<TNetworkItem> FItems;
    quint64 FGeneration = 0; // bumped whenever FItems is replaced
    TNetworkItem FCurrentNetwork;
};
