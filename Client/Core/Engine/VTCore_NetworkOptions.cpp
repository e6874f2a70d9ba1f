#include "VTCore_NetworkOptions.h"

#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_OptionFields.h"
#include "VTCore_P2PBase.h"
#include "VTEvent.h"

#include <array>

namespace
{

constexpr const char *Unit = "VTCore_SystemConfig";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

using OptionsXml::TLoadRule;
using TField = OptionsXml::TOptionField<TNetworkItem>;

// Element order of one "Item". Numbers are read untrimmed; a bad one leaves
// the entry's 0.
const std::array<TField, 10> ItemFields{{
    {"NetworkName", &TNetworkItem::NetworkName, TLoadRule::RawText},
    {"Address", &TNetworkItem::Address, TLoadRule::Text},
    {"Port", &TNetworkItem::Port, TLoadRule::RawInt},
    {"LocalPort", &TNetworkItem::LocalPort, TLoadRule::RawInt},
    {"ProxyType", &TNetworkItem::ProxyType, TLoadRule::RawInt},
    {"ProxyAddress", &TNetworkItem::ProxyAddress, TLoadRule::RawText},
    {"ProxyPort", &TNetworkItem::ProxyPort, TLoadRule::RawInt},
    {"Username", &TNetworkItem::Username, TLoadRule::RawText},
    // Never used, so never written readable.
    {"Password", &TNetworkItem::Password, TLoadRule::Secret},
    {"Domain", &TNetworkItem::Domain, TLoadRule::RawText},
}};

const QString RootName = QStringLiteral("Network");
const QString ItemName = QStringLiteral("Item");

} // namespace

void TNetworkItem::SetAddress(const QString &address)
{
    Address = address.trimmed();
}

void TNetworkItem::Probe(int p2pServicePort, const TProbeSettings &settings)
{
    Guarded(Site("TNetworkItem.Probe"), [&] {
        const qint64 start = SteadyMilliseconds();
        TP2PClient client;
        client.Options.BindAddress = settings.BindAddress;
        client.SetServerAddress(Address);
        client.SetServerPort(p2pServicePort);
        // Unanswered or unresolvable: the last measured time stays.
        if (client.Connect(settings.TimeoutMs))
            ProbeTime = static_cast<int>(SteadyMilliseconds() - start);
        client.Disconnect();
    });
}

void TNetworkItem::AssignStoredFields(const TNetworkItem &source)
{
    NetworkName = source.NetworkName;
    SetAddress(source.Address);
    Port = source.Port;
    LocalPort = source.LocalPort;
    ProxyType = source.ProxyType;
    ProxyAddress = source.ProxyAddress;
    ProxyPort = source.ProxyPort;
    Username = source.Username;
    Password = source.Password;
    Domain = source.Domain;
}

bool TNetworkItem::SameStoredFields(const TNetworkItem &other) const
{
    return NetworkName == other.NetworkName && Address == other.Address && Port == other.Port &&
           LocalPort == other.LocalPort && ProxyType == other.ProxyType &&
           ProxyAddress == other.ProxyAddress && ProxyPort == other.ProxyPort &&
           Username == other.Username && Password == other.Password && Domain == other.Domain;
}

TNetworkOptions::TNetworkOptions()
{
    LoadData();
}

QString TNetworkOptions::FileName()
{
    return GetAppRoot() + QStringLiteral("Config/Network.xml");
}

TNetworkItem TNetworkOptions::DefaultItem()
{
    TNetworkItem item;
    item.NetworkName = DefaultNetworkName;
    item.SetAddress(DefaultServerHost);
    item.Port = DefaultServerPort;
    item.LocalPort = DefaultLocalPort;
    return item;
}

QList<TNetworkItem> TNetworkOptions::Items() const
{
    return Guarded(Site("TNetworkOptions.Items"), [&] {
        std::lock_guard lock(FLock);
        return FItems;
    });
}

void TNetworkOptions::SetItems(const QList<TNetworkItem> &items)
{
    Guarded(Site("TNetworkOptions.SetItems"), [&] {
        QList<TNetworkItem> copy = items;
        for (TNetworkItem &item : copy)
            item.SetAddress(item.Address);
        {
            std::lock_guard lock(FLock);
            FItems = std::move(copy);
            ++FGeneration;
        }
        TellChanged();
    });
}

TNetworkItem TNetworkOptions::CurrentNetwork() const
{
    return Guarded(Site("TNetworkOptions.CurrentNetwork"), [&] {
        std::lock_guard lock(FLock);
        return FCurrentNetwork;
    });
}

void TNetworkOptions::SetCurrentNetwork(const TNetworkItem &item)
{
    Guarded(Site("TNetworkOptions.SetCurrentNetwork"), [&] {
        std::lock_guard lock(FLock);
        FCurrentNetwork.AssignStoredFields(item);
    });
}

QList<TNetworkItem> TNetworkOptions::ProbeItems(int p2pServicePort,
                                                const std::function<bool()> &stopRequested,
                                                const TProbeSettings &settings)
{
    return Guarded(Site("TNetworkOptions.ProbeItems"), [&] {
        QList<TNetworkItem> items;
        quint64 generation = 0;
        {
            std::lock_guard lock(FLock);
            items = FItems;
            generation = FGeneration;
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0 && stopRequested && stopRequested())
                break;
            items[i].Probe(p2pServicePort, settings);
        }
        std::lock_guard lock(FLock);
        if (generation == FGeneration && FItems.size() == items.size()) {
            for (qsizetype i = 0; i < items.size(); ++i)
                FItems[i].ProbeTime = items[i].ProbeTime;
        }
        return items;
    });
}

void TNetworkOptions::LoadData()
{
    Guarded(Site("TNetworkOptions.LoadData"), [&] {
        {
            std::lock_guard lock(FLock);
            FItems.clear();
            ++FGeneration;
        }
        QList<TNetworkItem> items;
        QDomDocument doc;
        // A file that cannot be parsed leaves the list empty (the login then
        // adds the default entry itself).
        if (OptionsXml::LoadDocument(FileName(), doc)) {
            for (const QDomElement &child : OptionsXml::ChildElements(doc.documentElement())) {
                if (child.tagName().compare(ItemName, Qt::CaseInsensitive) != 0)
                    continue;
                TNetworkItem item;
                OptionsXml::LoadFields<TNetworkItem>(child, item, ItemFields);
                items.append(item);
            }
        }
        if (items.isEmpty())
            items.append(DefaultItem());
        {
            std::lock_guard lock(FLock);
            FItems = std::move(items);
            ++FGeneration;
        }
        TellChanged();
    });
}

void TNetworkOptions::SetOnChanged(std::function<void()> handler)
{
    std::lock_guard lock(FLock);
    FOnChanged = std::move(handler);
}

void TNetworkOptions::TellChanged() const
{
    std::function<void()> handler;
    {
        std::lock_guard lock(FLock);
        handler = FOnChanged;
    }
    if (handler)
        handler();
}

void TNetworkOptions::SaveData() const
{
    Guarded(Site("TNetworkOptions.SaveData"), [&] {
        QDomDocument doc = OptionsXml::NewDocument(RootName);
        QDomElement root = doc.documentElement();
        for (const TNetworkItem &item : Items()) {
            QDomElement element = OptionsXml::AddElement(root, ItemName);
            OptionsXml::SaveFields<TNetworkItem>(element, item, ItemFields);
        }
        OptionsXml::SaveDocument(doc, FileName());
    });
}
