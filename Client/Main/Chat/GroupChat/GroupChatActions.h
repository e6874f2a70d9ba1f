#pragma once
// The management actions of a group or room conversation window: its
// information and settings in the management dialog (through the facade),
// and leaving the conversation, or dissolving it when the user owns it,
// after a Yes/No question. The window stays open until the engine reports
// the record gone.
//
// Main thread only.

#include <QString>
#include <functional>

class IDialogWizard;
class QImage;
class QWidget;

// The dialog page of the information or the settings: "GroupInfo",
// "GroupSetting", "RoomInfo", "RoomSetting".
QString GroupManagePage(bool room, bool settings);
// Opens the management dialog of the record on that page.
void OpenGroupManagement(IDialogWizard &wizard, bool room, qint32 id, bool settings);

// The question asked before leaving (member) or dissolving (owner).
QString GroupExitQuestion(bool room, bool owner, const QString &name);

// What leaving needs: the record as read now and the two requests.
struct TGroupExit {
    bool Room = false;
    bool Held = false; // the manager holds the record
    qint32 OwnerId = 0;
    qint32 SelfId = 0;
    QString Name;
};
// The request the user chose to send.
enum class TGroupExitRequest {
    None,
    Remove, // dissolve (the owner)
    Exit,   // leave
};
// Asks (Prompts()) the owner whether to dissolve the record, a member
// whether to leave it; None on No, and for a record the manager does not
// hold.
TGroupExitRequest AskGroupExit(const TGroupExit &exit);

// The record's picture ("group_super.png", "room_super.png"); the window
// shows it in grey while the client is logged out.
QImage GroupFacePicture(bool room);

// "群公告" or "讨论组公告".
QString GroupNoticeLabel(bool room);

// The strip's clicks: the picture and the name open the information (the
// name underlines under the pointer); the exit button leaves.
struct TGroupStripActions {
    QString ExitButtonName;
    std::function<void()> ViewInfo;
    std::function<void()> Exit;
};
void BindGroupStripActions(QWidget &window, const TGroupStripActions &actions);
