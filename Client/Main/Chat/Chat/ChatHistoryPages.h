#pragma once
// The history page of the one-to-one window: the local history with the
// peer and, when the start-up switch for server history is on, the stored
// copy of the server's ("漫游消息"). The server's copy shows its rows only
// after the login password was typed again; the window keeps that for its
// life (only whether it passed, never the text). Until then the server
// sheet shows the password panel and its pager moves without rows.
//
// Object names: those of TGroupHistoryPage, and on the server sheet
// pnlChatLogs_CheckPassword (lblSecurityHint, edtHistoryPassword,
// btnHistoryPassword).
//
// Main thread only.

#include "GroupHistoryPage.h"
#include "PasswordCheck.h"

class QLabel;
class TVTButton;
class TVTPasswordEdit;

// What the page needs beside the session (the password typed again is
// checked against the session's login).
struct TChatHistoryLinks {
    // Id is the peer's; Room stays false.
    TGroupHistoryLinks Page;
    // A warning message box.
    std::function<void(const QString &text)> Warn;
};
TChatHistoryLinks DefaultChatHistoryLinks(TClientSession &session);

class TChatHistoryPage : public TGroupHistoryPage
{
public:
    TChatHistoryPage(TClientSession &session, TChatHistoryLinks links, TVTLabel *title,
                     QWidget *parent = nullptr);

    // The history button went down: the server page when confirmed (else
    // the server is asked for newer rows), then the local page.
    void OpenPage();
    // "确  认": the typed password against the login's.
    void ConfirmPassword();
    bool ServerLogsChecked() const { return FServerLogsChecked; }

    void SheetChanged() override;

    QWidget *PasswordPanel() const { return FPasswordPanel; }
    TVTPasswordEdit *PasswordEdit() const { return FPassword; }
    TVTButton *ConfirmButton() const { return FConfirm; }

    // The longest password the edit takes.
    static constexpr int MaxPasswordLength = 50;

protected:
    THistoryRead ReadRows(THistoryStore store, int pageSize, int index) override;
    qint32 RoamingArriving() const override;
    void AskRoaming(qint32 id, TDateTime since) const override;
    TDateTime RoamingSince(qint32 id) const override;
    bool ShowsRows(THistoryStore store) const override
    {
        return store == THistoryStore::Local || FServerLogsChecked;
    }

private:
    void BuildPasswordPanel();
    // Password panel or rows on the server sheet.
    void ShowServerSheet();

    TChatHistoryLinks FChatLinks;
    bool FServerLogsChecked = false;
    QWidget *FPasswordPanel = nullptr;
    TVTPasswordEdit *FPassword = nullptr;
    TVTButton *FConfirm = nullptr;
};
