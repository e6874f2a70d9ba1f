#include "GroupSideTexts.h"

#include <algorithm>
#include <array>

const TGroupSideTexts &GroupSide(bool room)
{
    static const TGroupSideTexts group{
        false,
        "frmAddGroup",
        QStringLiteral(u"创建群组"),
        QStringLiteral(u"群的名称:"),
        QStringLiteral(u"群的简介:"),
        "edtGroupName",
        QStringLiteral(u"请输入群组名称！"),
        "frmGroupMng_",
        QStringLiteral(u"群组管理"),
        QStringLiteral(u"群资料"),
        QStringLiteral(u"群设置"),
        QStringLiteral(u"群号:"),
        "edtGroupId",
        QStringLiteral(u"群的名称:"),
        "edtGroupName",
        QStringLiteral(u"群的简介:"),
        QStringLiteral(u"群的公告:"),
        QStringLiteral(u"(群成员可见)"),
        QStringLiteral(u"群消息设置"),
        QStringLiteral(u"请输入群名称!"),
        QStringLiteral("GroupInfo"),
        QStringLiteral("GroupSetting"),
        "frmChangeGroupOwner_",
        QStringLiteral(u"转让群组"),
        QStringLiteral(u"群"),
    };
    static const TGroupSideTexts discussion{
        true,
        "frmAddRoom",
        QStringLiteral(u"创建群讨论组"),
        QStringLiteral(u"讨论组的名称:"),
        QStringLiteral(u"讨论组的简介:"),
        "edtRoomName",
        QStringLiteral(u"请输入讨论组名称！"),
        "frmRoomMng_",
        QStringLiteral(u"讨论组管理"),
        QStringLiteral(u"讨论组资料"),
        QStringLiteral(u"讨论组设置"),
        QStringLiteral(u"讨论组号:"),
        "edtRoomId",
        QStringLiteral(u"名称:"),
        "edtRoomName",
        QStringLiteral(u"简介:"),
        QStringLiteral(u"公告:"),
        QStringLiteral(u"(成员可见)"),
        QStringLiteral(u"讨论组消息设置"),
        QStringLiteral(u"请输入讨论组名称!"),
        QStringLiteral("RoomInfo"),
        QStringLiteral("RoomSetting"),
        "frmChangeRoomOwner_",
        QStringLiteral(u"转让讨论组"),
        QStringLiteral(u"讨论组"),
    };
    return room ? discussion : group;
}

const QString &JoinChoiceText(int value)
{
    static const std::array<QString, 3> texts{QStringLiteral(u"允许任何人加入该群"),
                                              QStringLiteral(u"需要身份验证才能加入该群"),
                                              QStringLiteral(u"不允许任何人加入该群")};
    return texts[size_t(std::clamp(value, 0, 2))];
}
