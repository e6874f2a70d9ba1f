#pragma once
// What the SMS-number, to-do and agent managers need of the engine: the
// session state, the main connection and the server clock. The engine's own
// comes from EngineItemListServices(); tests hand a fake.

#include "DateTime.h"

class TBTDOC20;

class IItemListServices
{
public:
    virtual ~IItemListServices() = default;

    // Requests are sent only while this holds; any thread.
    virtual bool Logined() const = 0;
    // Sends one command document on the main connection; the caller keeps
    // the document. Any thread.
    virtual void SendMainCmdData(const TBTDOC20 &document) = 0;
    // The server's present time in local time; any thread.
    virtual TDateTime GetCurrentServerTime() const = 0;
};

// The process's engine (VelotalkClient()); without one, logged out.
IItemListServices &EngineItemListServices();
