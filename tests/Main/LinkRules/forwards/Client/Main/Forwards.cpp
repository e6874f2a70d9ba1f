// Not built: the forwarding check must find the member below, which only
// forwards to the session; the one after it is an allowed seam's name in a
// file the allow-list does not name, so it is found too.
void Fill(TLinks &links, TClientSession &session)
{
    links.Contacts = [&session] { return session.Contacts(); };
    links.AuthAppUrl = [&session](const QString &url) { return session.GetAuthAppUrl(url); };
}
