// Not built: the forwards check must find the member below, which a links
// maker fills over a getter the program feeds from the session; neither the
// member nor the maker names the session, and the kept members of the
// program's own makers are not kept here.
TCallLinks CallLinksOf(std::function<TAVChatManager *()> calls)
{
    TCallLinks links;
    links.Cancel = [calls](qint32 userId) {
        if (TAVChatManager *manager = calls())
            manager->Cancel(userId);
    };
    links.NowMs = [] { return QDeadlineTimer::current().deadline(); };
    return links;
}

TCallLinks DefaultCallLinks(TClientSession &session)
{
    return CallLinksOf([&session] { return session.AVChat(); });
}
