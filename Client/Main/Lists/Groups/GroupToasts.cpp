#include "GroupToasts.h"

namespace
{

QString Noun(bool room)
{
    return room ? QStringLiteral(u"讨论组") : QStringLiteral(u"群");
}

} // namespace

std::optional<TGroupToast> GroupToastText(bool room, TGroupNotice notice, qint64 value,
                                          const TGroupCopy &group, qint32 ownUserId,
                                          const TUserNamer &userName)
{
    const QString noun = Noun(room);
    const QString &name = group.Name;
    const auto user = [&](qint64 id, bool withUserName) {
        return userName ? userName(id, withUserName) : QString::number(id);
    };
    switch (notice) {
    case TGroupNotice::ManagerChanged:
        return TGroupToast{(value == 1 ? QStringLiteral(u"你被设置为%1\"%2\"的管理员。")
                                       : QStringLiteral(u"你被取消了%1\"%2\"的管理员。"))
                               .arg(noun, name),
                           true};
    case TGroupNotice::OwnerChanged:
        // The record already names the new owner.
        if (group.OwnerId == ownUserId)
            return TGroupToast{QStringLiteral(u"用户%1已将%2\"%3\"转让给了你。")
                                   .arg(user(value, true), noun, name),
                               true};
        return TGroupToast{QStringLiteral(u"%1\"%2\"已经成功转让给用户%3。")
                               .arg(noun, name, user(group.OwnerId, true)),
                           true};
    case TGroupNotice::Dismissed:
        return TGroupToast{QStringLiteral(u"%1\"%2\"已被解散。").arg(noun, name), false};
    case TGroupNotice::KickedOut:
        return TGroupToast{QStringLiteral(u"你已退出了%1\"%2\"。").arg(noun, name), false};
    case TGroupNotice::MemberExited:
        return TGroupToast{
            QStringLiteral(u"用户%1已退出了%2\"%3\"。").arg(user(value, true), noun, name), true};
    case TGroupNotice::Joined:
        return TGroupToast{
            QStringLiteral(u"\"%1\"加入了%2\"%3\"。").arg(user(value, false), noun, name), true};
    default:
        return std::nullopt;
    }
}

QString GroupCreateErrorText(bool room, int code)
{
    if (code == 13)
        return QStringLiteral(u"您要创建的%1已超过最大数量！").arg(Noun(room));
    if (code == 9 && !room)
        return QStringLiteral(u"没有帐号资源！");
    return {};
}

QString GroupUnreadText(bool room, qint32 count)
{
    if (count <= 0)
        return {};
    return room ? QStringLiteral(u"%1条未读消息").arg(count)
                : QStringLiteral(u"未读消息%1条; ").arg(count);
}
