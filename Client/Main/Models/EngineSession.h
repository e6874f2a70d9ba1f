#pragma once
// The session's parts over the program's engine: its managers and state,
// and the engine's own calls. Only the composition root (and the tools that
// run a real engine) build a session this way.

#include "SessionParts.h"

class TVelotalkClient;

// engine outlives every session built from the parts.
TSessionParts EngineSessionParts(TVelotalkClient &engine);
