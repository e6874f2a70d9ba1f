#include "uDialogWizard.h"

#include "DebugOutput.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_PopupForms.h"

#include <QWidget>

namespace
{

TDialogWizard *gDialogWizard = nullptr;

void WriteUnfilled(const char *operation)
{
    DebugOutput::WriteLine(QStringLiteral("TDialogWizard.%1: the window is not available yet")
                               .arg(QLatin1String(operation)));
}

// An operation whose window unit has not filled its slot. The user never
// sees the operation's name (only the debug output does): an Open says in a
// plain sentence that the function is not there yet, anything else has no
// window to act on and does nothing.
template <auto Slot> struct TUnfilled {
    const char *Operation;

    template <class... A> void operator()(A &&...) const
    {
        if (!QLatin1String(Operation).startsWith(QLatin1String("Open")))
            return;
        WriteUnfilled(Operation);
        ShellPrompts().NotAvailable(QLatin1String(Operation));
    }
};

// Until the login error box exists, its text (why the login failed) still
// reaches the user, in the skinned box.
template <> struct TUnfilled<&TDialogWizardSlots::OpenLoginErrorForm> {
    const char *Operation;

    void operator()(const QString &text) const
    {
        WriteUnfilled(Operation);
        ShellPrompts().Warning(text);
    }
};

template <typename R, typename Call, typename Fallback>
R Forward(const char *method, bool filled, Call &&call, Fallback &&fallback)
{
    const TErrorSite site{MainPackage, uDialogWizardUnit, method};
    if constexpr (std::is_void_v<R>) {
        Guarded(site, [&] {
            if (filled)
                call();
            else
                fallback();
        });
    } else {
        return Guarded(site, [&]() -> R {
            if (filled)
                return call();
            fallback();
            return R{};
        });
    }
}

// The windows that talk to the server for the logged-in user.
template <auto Slot> constexpr bool OpensForLogin = false;
template <> constexpr bool OpensForLogin<&TDialogWizardSlots::OpenChatForm> = true;
template <> constexpr bool OpensForLogin<&TDialogWizardSlots::OpenGroupChatForm> = true;
template <> constexpr bool OpensForLogin<&TDialogWizardSlots::OpenRoomChatForm> = true;
template <> constexpr bool OpensForLogin<&TDialogWizardSlots::OpenSMSChatForm> = true;
template <> constexpr bool OpensForLogin<&TDialogWizardSlots::OpenSMSGroupChatForm> = true;
template <> constexpr bool OpensForLogin<&TDialogWizardSlots::OpenWebVisitorChatForm> = true;
template <> constexpr bool OpensForLogin<&TDialogWizardSlots::OpenMultiSendForm> = true;

template <typename R> R NothingOf()
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

bool RefusedWithoutLogin(bool loginCurrent, const char *operation)
{
    if (loginCurrent)
        return false;
    DebugOutput::WriteLine(QStringLiteral("TDialogWizard.%1: refused, nobody is logged in")
                               .arg(QLatin1String(operation)));
    return true;
}

} // namespace

#define VT_DIALOG_WIZARD_FORWARD(name, result, params, args)                                       \
    result TDialogWizard::name params                                                              \
    {                                                                                              \
        if constexpr (OpensForLogin<&TDialogWizardSlots::name>)                                    \
            if (RefusedWithoutLogin(LoginCurrent, #name))                                          \
                return NothingOf<result>();                                                        \
        return Forward<result>(                                                                    \
            "TDialogWizard." #name, bool(Slots.name), [&] { return Slots.name args; },             \
            [&] { TUnfilled<&TDialogWizardSlots::name>{#name} args; });                            \
    }
VT_DIALOG_WIZARD_OPERATIONS(VT_DIALOG_WIZARD_FORWARD)
#undef VT_DIALOG_WIZARD_FORWARD

void TDialogWizard::CloseAllImageViewerFormsStep()
{
    Forward<void>(
        "TDialogWizard.CloseAllForms", bool(Slots.CloseAllImageViewerForms),
        [&] { Slots.CloseAllImageViewerForms(); }, [] {});
}

QStringList TDialogWizard::UnfilledOperations() const
{
    QStringList names;
#define VT_DIALOG_WIZARD_UNFILLED(name, result, params, args)                                      \
    if (!Slots.name)                                                                               \
        names.append(QStringLiteral(#name));
    VT_DIALOG_WIZARD_OPERATIONS(VT_DIALOG_WIZARD_UNFILLED)
#undef VT_DIALOG_WIZARD_UNFILLED
    if (!Slots.CloseAllImageViewerForms)
        names.append(QStringLiteral("CloseAllImageViewerForms"));
    return names;
}

void IDialogWizard::CloseAllForms()
{
    // Notices and hints, single dialogs, group and room dialogs, information
    // and join windows, conversations, then browser, image, address-list and
    // multi-send windows. A close that raises must not leave the windows
    // after it open for whoever logs in next: each step is guarded alone.
    using TStep = void (IDialogWizard::*)();
    static constexpr struct {
        const char *Name;
        TStep Step;
    } Steps[] = {
        {"CloseAboutForm", &IDialogWizard::CloseAboutForm},
        {"CloseLoginErrorForm", &IDialogWizard::CloseLoginErrorForm},
        {"CloseAllHintForms", &IDialogWizard::CloseAllHintForms},
        {"CloseAllGroupHintForms", &IDialogWizard::CloseAllGroupHintForms},
        {"CloseAllRoomHintForms", &IDialogWizard::CloseAllRoomHintForms},
        {"CloseAllRemindMeWhenLoginForms", &IDialogWizard::CloseAllRemindMeWhenLoginForms},
        {"CloseAllFileTransCompletedForms", &IDialogWizard::CloseAllFileTransCompletedForms},
        {"CloseAllFileTransCancelOrRefuseForms",
         &IDialogWizard::CloseAllFileTransCancelOrRefuseForms},
        {"CloseUserProfileForm", &IDialogWizard::CloseUserProfileForm},
        {"CloseChangePasswordForm", &IDialogWizard::CloseChangePasswordForm},
        {"CloseChangePwdProtectForm", &IDialogWizard::CloseChangePwdProtectForm},
        {"CloseChangeFaceForm", &IDialogWizard::CloseChangeFaceForm},
        {"CloseChangePhotoForm", &IDialogWizard::CloseChangePhotoForm},
        {"CloseConfigForm", &IDialogWizard::CloseConfigForm},
        {"CloseDeviceForm", &IDialogWizard::CloseDeviceForm},
        {"CloseNetworkForm", &IDialogWizard::CloseNetworkForm},
        {"CloseChangeSkinForm", &IDialogWizard::CloseChangeSkinForm},
        {"CloseMsgMngForm", &IDialogWizard::CloseMsgMngForm},
        {"CloseSysMsgMngForm", &IDialogWizard::CloseSysMsgMngForm},
        {"CloseFileTransMngForm", &IDialogWizard::CloseFileTransMngForm},
        {"CloseKeepFileTransForm", &IDialogWizard::CloseKeepFileTransForm},
        {"CloseSearchForm", &IDialogWizard::CloseSearchForm},
        {"CloseAddGroupForm", &IDialogWizard::CloseAddGroupForm},
        {"CloseAllGroupMngForms", &IDialogWizard::CloseAllGroupMngForms},
        {"CloseAllChangeGroupOwnerForms", &IDialogWizard::CloseAllChangeGroupOwnerForms},
        {"CloseAddRoomForm", &IDialogWizard::CloseAddRoomForm},
        {"CloseAllRoomMngForms", &IDialogWizard::CloseAllRoomMngForms},
        {"CloseAllChangeRoomOwnerForms", &IDialogWizard::CloseAllChangeRoomOwnerForms},
        {"CloseAllViewContactForms", &IDialogWizard::CloseAllViewContactForms},
        {"CloseAllViewGroupForms", &IDialogWizard::CloseAllViewGroupForms},
        {"CloseAllViewRoomForms", &IDialogWizard::CloseAllViewRoomForms},
        {"CloseAllViewWebAppForms", &IDialogWizard::CloseAllViewWebAppForms},
        {"CloseAllWebAppSettingForms", &IDialogWizard::CloseAllWebAppSettingForms},
        {"CloseAllModifyWebAppForms", &IDialogWizard::CloseAllModifyWebAppForms},
        {"CloseAllAddContactForms", &IDialogWizard::CloseAllAddContactForms},
        {"CloseAllJoinRequestForms", &IDialogWizard::CloseAllJoinRequestForms},
        {"CloseAllJoinResponseForms", &IDialogWizard::CloseAllJoinResponseForms},
        {"CloseAllJoinGroupForms", &IDialogWizard::CloseAllJoinGroupForms},
        {"CloseAllJoinGroupRequestForms", &IDialogWizard::CloseAllJoinGroupRequestForms},
        {"CloseAllJoinGroupResponseForms", &IDialogWizard::CloseAllJoinGroupResponseForms},
        {"CloseAllJoinRoomForms", &IDialogWizard::CloseAllJoinRoomForms},
        {"CloseAllJoinRoomRequestForms", &IDialogWizard::CloseAllJoinRoomRequestForms},
        {"CloseAllJoinRoomResponseForms", &IDialogWizard::CloseAllJoinRoomResponseForms},
        {"CloseAllChatForms", &IDialogWizard::CloseAllChatForms},
        {"CloseAllSMSChatForms", &IDialogWizard::CloseAllSMSChatForms},
        {"CloseAllSMSGroupChatForms", &IDialogWizard::CloseAllSMSGroupChatForms},
        {"CloseAllGroupChatForms", &IDialogWizard::CloseAllGroupChatForms},
        {"CloseAllRoomChatForms", &IDialogWizard::CloseAllRoomChatForms},
        {"CloseAllWebVisitorChatForms", &IDialogWizard::CloseAllWebVisitorChatForms},
        {"CloseAllWebAppBrowserForms", &IDialogWizard::CloseAllWebAppBrowserForms},
        {"CloseAllImageViewerForms", &IDialogWizard::CloseAllImageViewerFormsStep},
        {"CloseAllViewAddrLstItemForms", &IDialogWizard::CloseAllViewAddrLstItemForms},
        {"CloseAllMultiSendForms", &IDialogWizard::CloseAllMultiSendForms},
    };
    static_assert(std::size(Steps) == 53);
    // A question or chooser still open belongs to a window about to go: it
    // ends first, as a Cancel, and the windows' freeing waits until the
    // code that asked has returned (VTUI_NestedLoops.h).
    EndNestedLoops();
    ClosePopupForms();
    for (const auto &step : Steps)
        Guarded(
            TErrorSite{MainPackage, uDialogWizardUnit, "TDialogWizard.CloseAllForms", step.Name},
            [&] { (this->*step.Step)(); });
}

void IDialogWizard::ClosePopupForms()
{
    Guarded(TErrorSite{MainPackage, uDialogWizardUnit, "TDialogWizard.ClosePopupForms"}, [] {
        if (TVTPopupFormManager *manager = PopupFormManager()) {
            manager->HidePopupForms();
            manager->ClosePopupForms();
        }
    });
}

TDialogWizard *DialogWizard()
{
    return gDialogWizard;
}

void SetDialogWizard(TDialogWizard *wizard)
{
    gDialogWizard = wizard;
}
