#pragma once
// The open conversation windows of one kind (chats, group chats, SMS
// chats, ...), one per conversation id. A window made here is registered
// with the session's conversation router for as long as it exists, so a
// message received for its conversation is handed to it instead of the
// message box; closing it (here, or by the user) ends that.

#include "ConversationRouter.h"
#include "WindowRegistry.h"

#include <QPointer>
#include <functional>
#include <memory>

class QObject;
class TMsgBoxConversationItem;

// Registers window with the router for (kind, id) until it is destroyed.
void RegisterConversationWindow(TConversationRouter &router, TConversationKind kind, qint32 id,
                                QObject *window, TConversationRouter::TTake take);

template <typename Form> class TConversationWindows
{
public:
    // Shows a received item in the window; false when it cannot take it.
    using TTake =
        std::function<bool(Form &form, const std::shared_ptr<TMsgBoxConversationItem> &item)>;

    TConversationWindows(const char *unit, TConversationRouter &router, TConversationKind kind,
                         TTake take)
        : FWindows(unit), FRouter(router), FKind(kind), FTake(std::move(take))
    {
    }

    // The window of id brought forward, else factory's new one, registered
    // and shown; null when factory makes none.
    Form *Open(qint32 id, const std::function<Form *()> &factory)
    {
        return FWindows.Open(id, [&]() -> Form * {
            Form *form = factory ? factory() : nullptr;
            if (form)
                Register(id, form);
            return form;
        });
    }

    Form *Find(qint32 id) { return FWindows.Find(id); }
    bool Close(qint32 id) { return FWindows.Close(id); }
    void CloseAll() { FWindows.CloseAll(); }
    int Count() { return FWindows.Count(); }
    // The window opened last of those still open; null for none.
    Form *Last()
    {
        const QList<Form *> forms = FWindows.Forms();
        return forms.isEmpty() ? nullptr : forms.last();
    }

private:
    void Register(qint32 id, Form *form)
    {
        QPointer<Form> window(form);
        RegisterConversationWindow(FRouter, FKind, id, form,
                                   [window, take = FTake](const auto &item) {
                                       return window && take && take(*window, item);
                                   });
    }

    TWindowRegistry<qint32, Form> FWindows;
    TConversationRouter &FRouter;
    TConversationKind FKind;
    TTake FTake;
};
