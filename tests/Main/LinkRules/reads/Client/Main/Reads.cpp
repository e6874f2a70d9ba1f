// Not built: the check of reads must find the member below, a lambda of two
// statements whose only capture is the session and which only reads it; the
// one-statement check finds nothing here.
void Fill(TLinks &links, TClientSession &session)
{
    links.ServerTime = [&session] {
        const TServerInfo *info = session.ServerInfo();
        return info ? info->GetCurrentServerTime() : DateTime::Now();
    };
}
