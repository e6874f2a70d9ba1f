#include "CallLinks.h"

#include "ClientSession.h"
#include "VTCore_SystemConfig.h"

#include <QDeadlineTimer>

TCallLinks DefaultCallLinks(TClientSession &session)
{
    // The sound plays outside the program; its choice is the user's option.
    const auto ring = [&session] {
        if (TSystemConfig *config = session.SystemConfig())
            config->SoundOptions.PlaySound_Multimedia();
    };
    TCallLinks links;
    links.Ring = ring;
    links.NowMs = [] { return QDeadlineTimer::current().deadline(); };
    return links;
}
