#pragma once
// The traversal sequence that every peer-to-peer session runs once both
// clients are registered: the offering side sends its addresses and local
// interfaces through the messaging server; the answering side tries the
// local network, then the internet, then settles for the server's relay; the
// offering side applies the answer. The session carries the offer and the
// answer (and the channel ids) in its own command documents.

#include <QList>
#include <QString>

#include <functional>

class TP2PClient;

// A local interface: address and mask in network byte order.
struct TP2PInterface {
    quint32 Addr = 0;
    quint32 Mask = 0;
    bool operator==(const TP2PInterface &) const = default;
};

struct TP2POffer {
    QString ReflexiveIP;
    int ReflexivePort = 0;
    int LocalPort = 0;
    QList<TP2PInterface> Interfaces;
};

enum class TP2PPath {
    None,     // gave up: the session was told to stop; no answer is sent
    LAN,      // direct on the local network
    Internet, // direct across the internet
    Relay,    // through the server
};

struct TP2PAnswer {
    TP2PPath Path = TP2PPath::None;
    QString IP;
    int Port = 0;
    bool Success = false;
};

// Offering side: the client's reflexive address, local port and every row of
// its address table other than 0.0.0.0 and 127.0.0.1.
TP2POffer MakeP2POffer(TP2PClient &client);

// Answering side: tries each own row (last to first) against each offered
// interface on the same network, then the offered reflexive address, then
// the relay. stopRequested is asked between the tries.
TP2PAnswer AnswerP2POffer(TP2PClient &client, const TP2POffer &offer,
                          const std::function<bool()> &stopRequested, int lanTimeoutMs = 2000,
                          int internetTimeoutMs = 3000);

// Offering side: the peer's answer arrived.
void AcceptP2PAnswer(TP2PClient &client, const QString &ip, int port, bool success);
