#pragma once
// Unit NetworkFrm: the server-list window opened from the login window
// before any login: the server-list panel and a close button. One at a
// time; it frees itself when closed.

#include "DialogParts.h"

class TClientSession;
class TNetworkListPanel;
class TShellButton;

inline constexpr const char *NetworkFrmUnit = "NetworkFrm";

class TfrmNetwork : public TDialogFrame<TVTToolForm>
{
public:
    explicit TfrmNetwork(TClientSession &session, QWidget *parent = nullptr);

    TNetworkListPanel *pnlNetworkItems;
    TShellButton *btnCancel;

private:
    TClientSession &FSession;
};

// Brings the one server-list window forward, made when none is open.
void OpenNetworkForm(TClientSession &session);
// Hides and frees it when open.
void CloseNetworkForm();
// The open window, or null.
TfrmNetwork *NetworkForm();
