#pragma once
// Every topic the engine and the managers fire to tell the windows what
// happened, one header per area:
// - VTCore_TopicsSession.h: login and logout, the current user, other users;
// - VTCore_TopicsRoster.h: contacts, searches, recent items, address list;
// - VTCore_TopicsGroups.h: groups and rooms, members, shared files;
// - VTCore_TopicsChat.h: messages, message box, system messages, to-do items;
// - VTCore_TopicsMedia.h: file transfers, calls, remote desktop;
// - VTCore_TopicsWeb.h: web visitors and web applications.
// Each constant (Topics::LoginSuccess) is its topic's name without the
// leading Client:On. Core units include the area they fire; this header is
// for code that listens to many areas.

#include "VTCore_TopicsChat.h"
#include "VTCore_TopicsGroups.h"
#include "VTCore_TopicsMedia.h"
#include "VTCore_TopicsRoster.h"
#include "VTCore_TopicsSession.h"
#include "VTCore_TopicsWeb.h"
