#include "VTCore_ServerInfo.h"

#include "VTEvent.h"

TServerInfo::TServerInfo() : BaseTick(GetTickCount()), ServerTime(DateTime::Now()) {}
