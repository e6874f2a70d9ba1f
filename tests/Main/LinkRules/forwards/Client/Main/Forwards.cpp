// Not built: the forwarding check must find the member below, which only
// forwards to the session; the one after it is an allowed seam's name in a
// file the allow-list does not name, so it is found too; with --reads the
// last member, of two statements, is found as well. The check of fallbacks
// must find the read of a link before the session at the end.
void Fill(TLinks &links, TClientSession &session)
{
    links.Contacts = [&session] { return session.Contacts(); };
    links.AuthAppUrl = [&session](const QString &url) { return session.GetAuthAppUrl(url); };
    links.OwnId = [&session] {
        const TCurrentUser *user = session.CurrentUser();
        return user ? user->UserId : 0;
    };
}

bool Logined(const TLinks &links, TClientSession &session)
{
    return links.Hooks.Logined ? links.Hooks.Logined() : session.Logined();
}
