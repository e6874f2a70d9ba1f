#pragma once
// PROVISIONAL: the core declares these in VTCore_SessionRoles.h on merge.
#include <QtGlobal>
#include <memory>
class TMsgBoxItem;
enum class TConversationKind : quint8 { Chat, SMS, Group, Room, WebVisitor };
class IConversationSinks
{
public:
    virtual ~IConversationSinks() = default;
    virtual bool Deliver(TConversationKind kind, qint32 id, const std::shared_ptr<TMsgBoxItem> &item) = 0;
};
