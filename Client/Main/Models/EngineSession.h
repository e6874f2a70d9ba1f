#pragma once
// The session over the program's engine: its managers and state, and the
// engine's own calls. Only the composition root (and the tools that run a
// real engine) build a session this way.

#include "SessionParts.h"

#include <memory>

class QObject;
class TClientSession;
class TVelotalkClient;

// The session over engine, which outlives it.
std::unique_ptr<TClientSession> MakeEngineSession(TVelotalkClient &engine,
                                                  QObject *parent = nullptr);
// Its parts, for a tool that changes some before building the session;
// engine outlives every session built from them.
TSessionParts EngineSessionParts(TVelotalkClient &engine);
