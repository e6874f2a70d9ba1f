#pragma once
// Unit uDialogWizard: the dialog facade, the one way in which the shell, the
// list views, the conversation windows and the dialogs open, find and close
// each other's windows, so that callers depend on the facade and not on the
// window units.
//
// Each operation is a slot that its window unit fills when the program
// starts. An Open operation whose window is not built yet shows the notice
// that the window is not available (ShellPrompts) and writes one report
// line; any other unfilled operation has no window to act on and does
// nothing. UnfilledOperations lists what is still missing.
//
// Exceptions stop at the facade: each operation reports what its window
// procedure raised and returns its default result. Main thread only; the
// window procedures take FormListLock themselves.

#include "ContactPicking.h"
#include "VTCore_AddressList.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TGroup;
class TRoom;
class TFileTransSession;

inline constexpr const char *uDialogWizardUnit = "uDialogWizard";

// Whose card a row of the main window's lists shows (ShowPersonCard); a
// group window's member goes through ShowUserCard.
enum class TPersonCardKind { CurrentUser, Contact, DepartNode };

// X(name, result type, (parameters), (arguments)), in the order the
// operations are grouped: conversations, notices and hints, the about box
// and account dialogs, settings and tools, contacts, groups and rooms, web
// applications (and the browser engine's warm-up before the first) and the
// address list.
#define VT_DIALOG_WIZARD_OPERATIONS(X)                                                             \
    X(OpenChatForm, void, (qint32 UserId, bool Shake), (UserId, Shake))                            \
    X(FindChatForm, QWidget *, (qint32 UserId), (UserId))                                          \
    X(CloseAllChatForms, void, (), ())                                                             \
    X(OpenGroupChatForm, void, (qint32 GroupId), (GroupId))                                        \
    X(CloseGroupChatForm, void, (qint32 GroupId), (GroupId))                                       \
    X(CloseAllGroupChatForms, void, (), ())                                                        \
    X(OpenRoomChatForm, void, (qint32 RoomId), (RoomId))                                           \
    X(CloseRoomChatForm, void, (qint32 RoomId), (RoomId))                                          \
    X(CloseAllRoomChatForms, void, (), ())                                                         \
    X(OpenSMSChatForm, void, (qint32 UserId, const QString &Mobile), (UserId, Mobile))             \
    X(CloseAllSMSChatForms, void, (), ())                                                          \
    X(OpenSMSGroupChatForm, void, (qint32 UserId), (UserId))                                       \
    X(CloseAllSMSGroupChatForms, void, (), ())                                                     \
    X(OpenWebVisitorChatForm, void, (qint32 VisitorId), (VisitorId))                               \
    X(CloseWebVisitorChatForm, void, (qint32 VisitorId), (VisitorId))                              \
    X(CloseAllWebVisitorChatForms, void, (), ())                                                   \
    X(OpenMultiSendForm, void,                                                                     \
      (const QString &Caption, const QString &Prompt, const QString &UserIds,                      \
       const QString &AddrItemIds, const QString &Mode),                                           \
      (Caption, Prompt, UserIds, AddrItemIds, Mode))                                               \
    X(CloseAllMultiSendForms, void, (), ())                                                        \
    X(MakeHintHTML, void, (const QString &Title, const QString &Body, QString &Html),              \
      (Title, Body, Html))                                                                         \
    X(OpenHintForm, void,                                                                          \
      (const QString &Caption, const QString &Html, bool AutoClose, qint32 CloseDelay,             \
       quintptr Owner, const QString &Key),                                                        \
      (Caption, Html, AutoClose, CloseDelay, Owner, Key))                                          \
    X(CloseHintForm, void, (quintptr Owner), (Owner))                                              \
    X(CloseAllHintForms, void, (), ())                                                             \
    X(OpenGroupHintForm, void,                                                                     \
      (const std::shared_ptr<TGroup> &Group, const QString &Text, bool Clickable, bool AutoClose,  \
       qint32 CloseDelay),                                                                         \
      (Group, Text, Clickable, AutoClose, CloseDelay))                                             \
    X(CloseAllGroupHintForms, void, (), ())                                                        \
    X(OpenRoomHintForm, void,                                                                      \
      (const std::shared_ptr<TRoom> &Room, const QString &Text, bool Clickable, bool AutoClose,    \
       qint32 CloseDelay),                                                                         \
      (Room, Text, Clickable, AutoClose, CloseDelay))                                              \
    X(CloseAllRoomHintForms, void, (), ())                                                         \
    X(CloseAllRemindMeWhenLoginForms, void, (), ())                                                \
    X(OpenAVChatRequestForm, void, (qint32 UserId, bool Voice), (UserId, Voice))                   \
    X(DelayCloseAVChatRequestForm, void, (qint32 UserId), (UserId))                                \
    X(OpenRemoteDesktopRequestForm, void, (qint32 UserId), (UserId))                               \
    X(DelayCloseRemoteDesktopRequestForm, void, (qint32 UserId), (UserId))                         \
    X(OpenAboutForm, void, (), ())                                                                 \
    X(CloseAboutForm, void, (), ())                                                                \
    X(OpenLoginErrorForm, void, (const QString &Text), (Text))                                     \
    X(CloseLoginErrorForm, void, (), ())                                                           \
    X(OpenRegisterForm, void, (), ())                                                              \
    X(OpenForgetPWDForm, void, (), ())                                                             \
    X(OpenUserProfileForm, void, (const QString &PageKey), (PageKey))                              \
    X(CloseUserProfileForm, void, (), ())                                                          \
    X(OpenChangePasswordForm, void, (), ())                                                        \
    X(CloseChangePasswordForm, void, (), ())                                                       \
    X(CloseChangePwdProtectForm, void, (), ())                                                     \
    X(CloseChangeFaceForm, void, (), ())                                                           \
    X(CloseChangePhotoForm, void, (), ())                                                          \
    X(OpenConfigForm, void, (const QString &PageKey), (PageKey))                                   \
    X(CloseConfigForm, void, (), ())                                                               \
    X(OpenDeviceForm, void, (qint32 PageIndex), (PageIndex))                                       \
    X(CloseDeviceForm, void, (), ())                                                               \
    X(OpenNetworkForm, void, (), ())                                                               \
    X(CloseNetworkForm, void, (), ())                                                              \
    X(OpenChangeSkinForm, void, (), ())                                                            \
    X(CloseChangeSkinForm, void, (), ())                                                           \
    X(OpenMsgMngForm, void,                                                                        \
      (qint32 UserId, qint32 GroupId, qint32 RoomId, qint32 Page, const QString &Mobile),          \
      (UserId, GroupId, RoomId, Page, Mobile))                                                     \
    X(CloseMsgMngForm, void, (), ())                                                               \
    X(OpenSysMsgMngForm, void, (), ())                                                             \
    X(CloseSysMsgMngForm, void, (), ())                                                            \
    X(OpenFileTransMngForm, void, (), ())                                                          \
    X(CloseFileTransMngForm, void, (), ())                                                         \
    X(OpenKeepFileTransForm, void, (), ())                                                         \
    X(CloseKeepFileTransForm, void, (), ())                                                        \
    X(OpenFileTransCancelOrRefuseForm, void,                                                       \
      (const std::shared_ptr<TFileTransSession> &Session, bool Refused), (Session, Refused))       \
    X(CloseAllFileTransCancelOrRefuseForms, void, (), ())                                          \
    X(OpenFileTransCompletedForm, void, (const std::shared_ptr<TFileTransSession> &Session),       \
      (Session))                                                                                   \
    X(CloseAllFileTransCompletedForms, void, (), ())                                               \
    X(OpenSearchForm, void, (qint32 Page, qint32 SearchKind), (Page, SearchKind))                  \
    X(CloseSearchForm, void, (), ())                                                               \
    X(OpenViewContactForm, void, (qint32 UserId, const QString &PageKey), (UserId, PageKey))       \
    X(CloseAllViewContactForms, void, (), ())                                                      \
    X(OpenAddContactForm, void, (qint32 UserId), (UserId))                                         \
    X(CloseAllAddContactForms, void, (), ())                                                       \
    X(OpenJoinRequestForm, void, (qint32 UserId, const QString &Message), (UserId, Message))       \
    X(CloseAllJoinRequestForms, void, (), ())                                                      \
    X(OpenJoinResponseForm, void, (qint32 UserId, const QString &Message, bool Accepted),          \
      (UserId, Message, Accepted))                                                                 \
    X(CloseAllJoinResponseForms, void, (), ())                                                     \
    X(PickContacts, std::optional<TPickedContacts>, (const TPickContactsOptions &Options),         \
      (Options))                                                                                   \
    X(OpenAddGroupForm, void, (const QByteArray &MemberIds), (MemberIds))                          \
    X(CloseAddGroupForm, void, (), ())                                                             \
    X(OpenAddRoomForm, void, (const QByteArray &MemberIds), (MemberIds))                           \
    X(CloseAddRoomForm, void, (), ())                                                              \
    X(OpenViewGroupForm, void, (qint32 GroupId), (GroupId))                                        \
    X(CloseAllViewGroupForms, void, (), ())                                                        \
    X(CloseAllViewRoomForms, void, (), ())                                                         \
    X(OpenGroupMngForm, void, (qint32 GroupId, const QString &PageKey), (GroupId, PageKey))        \
    X(CloseGroupMngForm, void, (qint32 GroupId), (GroupId))                                        \
    X(CloseAllGroupMngForms, void, (), ())                                                         \
    X(OpenRoomMngForm, void, (qint32 RoomId, const QString &PageKey), (RoomId, PageKey))           \
    X(CloseRoomMngForm, void, (qint32 RoomId), (RoomId))                                           \
    X(CloseAllRoomMngForms, void, (), ())                                                          \
    X(OpenChangeGroupOwnerForm, void, (qint32 GroupId), (GroupId))                                 \
    X(CloseChangeGroupOwnerForm, void, (qint32 GroupId), (GroupId))                                \
    X(CloseAllChangeGroupOwnerForms, void, (), ())                                                 \
    X(OpenChangeRoomOwnerForm, void, (qint32 RoomId), (RoomId))                                    \
    X(CloseChangeRoomOwnerForm, void, (qint32 RoomId), (RoomId))                                   \
    X(CloseAllChangeRoomOwnerForms, void, (), ())                                                  \
    X(OpenJoinGroupForm, void, (const std::shared_ptr<TGroup> &GroupResult), (GroupResult))        \
    X(CloseAllJoinGroupForms, void, (), ())                                                        \
    X(OpenJoinGroupRequestForm, void, (qint32 GroupId, qint32 UserId, const QString &Message),     \
      (GroupId, UserId, Message))                                                                  \
    X(CloseAllJoinGroupRequestForms, void, (), ())                                                 \
    X(OpenJoinGroupResponseForm, void,                                                             \
      (qint32 GroupId, qint32 UserId, const QString &Message, bool Accepted),                      \
      (GroupId, UserId, Message, Accepted))                                                        \
    X(CloseAllJoinGroupResponseForms, void, (), ())                                                \
    X(OpenAddWebAppForm, void, (), ())                                                             \
    X(OpenModifyWebAppForm, void, (qint32 WebAppId), (WebAppId))                                   \
    X(OpenViewWebAppForm, void, (qint32 WebAppId), (WebAppId))                                     \
    X(OpenWebAppSettingForm, void, (qint32 WebAppId), (WebAppId))                                  \
    X(CloseAllModifyWebAppForms, void, (), ())                                                     \
    X(CloseAllViewWebAppForms, void, (), ())                                                       \
    X(CloseAllWebAppSettingForms, void, (), ())                                                    \
    X(OpenWebAppBrowserForm, void, (qint32 WebAppId, const QString &Url), (WebAppId, Url))         \
    X(CloseAllWebAppBrowserForms, void, (), ())                                                    \
    X(WarmUpWebAppBrowser, void, (), ())                                                           \
    X(OpenViewAddrLstItemForm, void, (qint32 ItemId), (ItemId))                                    \
    X(CloseAllViewAddrLstItemForms, void, (), ())                                                  \
    X(OpenSelAddrLstCategoryForm, std::optional<qint32>, (qint32 CurrentCategoryId),               \
      (CurrentCategoryId))                                                                         \
    X(OpenAddAddrLstItemForm, std::optional<TAddrLstCard>, (), ())                                 \
    X(ShowUserCard, void, (qint32 UserId, const QRect &FaceRect), (UserId, FaceRect))              \
    X(ShowPersonCard, void,                                                                        \
      (TPersonCardKind Kind, qint32 UserId, const QRect &Host, const QRect &FaceRect),             \
      (Kind, UserId, Host, FaceRect))                                                              \
    X(ShowGroupCard, void, (qint32 GroupId, const QRect &FaceRect), (GroupId, FaceRect))           \
    X(HideCards, void, (), ())                                                                     \
    X(ShowSnapScreen, QString, (), ())

// The window units' procedures, one slot per operation; empty until filled.
struct TDialogWizardSlots {
#define VT_DIALOG_WIZARD_SLOT(name, result, params, args) std::function<result params> name;
    VT_DIALOG_WIZARD_OPERATIONS(VT_DIALOG_WIZARD_SLOT)
#undef VT_DIALOG_WIZARD_SLOT
    // The image viewer's close-all, which CloseAllForms calls among the
    // others; the facade offers no operation of its own for it.
    std::function<void()> CloseAllImageViewerForms;
};

// What callers see of the facade (a test may record calls through it).
class IDialogWizard
{
public:
    virtual ~IDialogWizard() = default;
#define VT_DIALOG_WIZARD_VIRTUAL(name, result, params, args) virtual result name params = 0;
    VT_DIALOG_WIZARD_OPERATIONS(VT_DIALOG_WIZARD_VIRTUAL)
#undef VT_DIALOG_WIZARD_VIRTUAL

    // The discussion-group join windows, which this program does not have:
    // they do nothing.
    void OpenJoinRoomRequestForm(qint32 RoomId, qint32 UserId, const QString &Message) {}
    void OpenJoinRoomResponseForm(qint32 RoomId, qint32 UserId, const QString &Message,
                                  bool Accepted)
    {
    }
    void CloseAllJoinRoomForms() {}
    void CloseAllJoinRoomRequestForms() {}
    void CloseAllJoinRoomResponseForms() {}

    // Ends the nested loops still running (as a Cancel), closes the popups
    // (ClosePopupForms), then closes every kind of window in the fixed order
    // (notices first, conversations near the end); each close is guarded on
    // its own, so one that fails is reported and the rest still run. The
    // login window, the main window and the data module are not touched.
    void CloseAllForms();

    // Every popup of ours (menus and their levels, lists, pickers, the start
    // menu) hidden at once and freed: what was dropped for a login that ends
    // must not float over the login window nor act for it. A popup running
    // an action is only hidden; its owner frees it when the action returns.
    // (The cards hide themselves when the engine logs out.)
    void ClosePopupForms();

protected:
    // The image viewer's close-all step of CloseAllForms.
    virtual void CloseAllImageViewerFormsStep() {}
};

class TDialogWizard : public IDialogWizard
{
public:
#define VT_DIALOG_WIZARD_OVERRIDE(name, result, params, args) result name params override;
    VT_DIALOG_WIZARD_OPERATIONS(VT_DIALOG_WIZARD_OVERRIDE)
#undef VT_DIALOG_WIZARD_OVERRIDE

    TDialogWizardSlots Slots;
    // Whether a login is current (the composition root follows the
    // session's login and logout); while it is not, the conversation
    // windows and the multi-send window open for nobody: an ended login's
    // menu or notice must not start a conversation.
    bool LoginCurrent = true;

    // The operations whose window unit has not filled its slot, in the order
    // of the operation list.
    QStringList UnfilledOperations() const;

protected:
    void CloseAllImageViewerFormsStep() override;
};

// The program's facade; null before the main block makes it and after it is
// freed.
TDialogWizard *DialogWizard();
void SetDialogWizard(TDialogWizard *wizard);
