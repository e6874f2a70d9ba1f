#include "GroupChatActions.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Images.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "uDialogWizard.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>

QString GroupManagePage(bool room, bool settings)
{
    return QLatin1String(room ? "Room" : "Group") + QLatin1String(settings ? "Setting" : "Info");
}

void OpenGroupManagement(IDialogWizard &wizard, bool room, qint32 id, bool settings)
{
    if (room)
        wizard.OpenRoomMngForm(id, GroupManagePage(room, settings));
    else
        wizard.OpenGroupMngForm(id, GroupManagePage(room, settings));
}

QString GroupExitQuestion(bool room, bool owner, const QString &name)
{
    if (owner)
        return (room ? QStringLiteral(u"您当前是讨论组\"%1\"的拥有者，是否要解散该讨论组？")
                     : QStringLiteral(u"您当前是群组\"%1\"的拥有者，是否要解散该群？"))
            .arg(name);
    return (room ? QStringLiteral(u"您是否要退出讨论组\"%1\"？")
                 : QStringLiteral(u"您是否要退出群组\"%1\"？"))
        .arg(name);
}

TGroupExitRequest AskGroupExit(const TGroupExit &exit)
{
    if (!exit.Held)
        return TGroupExitRequest::None;
    const bool owner = exit.OwnerId != 0 && exit.OwnerId == exit.SelfId;
    if (Prompts().VTMessageBox(GroupExitQuestion(exit.Room, owner, exit.Name), mbYesNo,
                               miWarning) != mrYes)
        return TGroupExitRequest::None;
    return owner ? TGroupExitRequest::Remove : TGroupExitRequest::Exit;
}

QImage GroupFacePicture(bool room)
{
    const TBitmapPtr picture =
        ResourceManager().GetImageByName(room ? QStringLiteral("RoomImages\\room_super.png")
                                              : QStringLiteral("GroupImages\\group_super.png"));
    return picture ? *picture : QImage();
}

QString GroupNoticeLabel(bool room)
{
    return room ? QStringLiteral(u"讨论组公告") : QStringLiteral(u"群公告");
}

namespace
{

// A left click on the picture; the name's underline under the pointer.
class TStripWatcher : public QObject
{
public:
    TStripWatcher(QWidget *face, TVTLabel *name, std::function<void()> viewInfo, QObject *parent)
        : QObject(parent), FFace(face), FName(name), FViewInfo(std::move(viewInfo))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FFace && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && FViewInfo)
            FViewInfo();
        // A label half destroyed is no longer a label.
        auto *name = dynamic_cast<TVTLabel *>(watched);
        if (name && name == FName &&
            (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
            FontSpec font = name->Font();
            font.Underline = event->type() == QEvent::Enter;
            name->SetFont(font);
        }
        return false;
    }

private:
    QWidget *FFace;
    TVTLabel *FName;
    std::function<void()> FViewInfo;
};

} // namespace

void BindGroupStripActions(QWidget &window, const TGroupStripActions &actions)
{
    auto *face = window.findChild<TVTImageBox *>(QStringLiteral("imgboxFace"));
    auto *name = window.findChild<TVTLabel *>(QStringLiteral("lblShowName"));
    auto *watcher = new TStripWatcher(face, name, actions.ViewInfo, &window);
    if (face) {
        face->setCursor(Qt::PointingHandCursor);
        face->installEventFilter(watcher);
    }
    if (name) {
        name->setCursor(Qt::PointingHandCursor);
        name->installEventFilter(watcher);
        name->OnClick = [viewInfo = actions.ViewInfo](QObject *) {
            if (viewInfo)
                viewInfo();
        };
    }
    if (auto *exit = window.findChild<TVTBaseButton *>(actions.ExitButtonName))
        exit->OnClick = [exitAction = actions.Exit](QObject *) {
            if (exitAction)
                exitAction();
        };
}
