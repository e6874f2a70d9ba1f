#pragma once
// What every kind of peer-to-peer session (file transfers, calls) does the
// same way around the traversal sequence: registering its client with the
// peer-to-peer server, and writing and reading the local interfaces of the
// offer in its command documents.

#include "VTCore_P2PTraversal.h"

#include <chrono>
#include <functional>

class TBTDOC20;
class TBTNode20;
class TP2PClient;

// Tries to register, one try per timeoutMs, until registered or stopped; a
// try that fails at once waits out the rest of its interval (pause returns
// false once told to stop). True when registered and not stopped.
bool RegisterP2PClient(TP2PClient &client, const std::function<QString()> &host,
                       const std::function<int()> &port, int timeoutMs,
                       const std::function<bool()> &stopped,
                       const std::function<bool(std::chrono::milliseconds)> &pause);

// "networkdevices" (one Directory per own address other than 0.0.0.0 and
// 127.0.0.1, last row first, named by its row) and "networkdevicenum".
void AddP2PNetworkDevices(TBTNode20 &top, TP2PClient &client);

// The offered "remotenetip", "remotenetport", "remotelocalport" and
// interfaces (by position, at most "networkdevicenum" of them).
TP2POffer ReadP2POffer(const TBTDOC20 &doc);
