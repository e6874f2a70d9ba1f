#pragma once
// Unit RemindMeWhenLoginFrm: the online reminder ("上线提醒") of a contact
// the user asked to be told about: face, name and "已上线", with buttons to
// chat or close. One per contact at most; it closes itself 10 seconds after
// it was shown.

#include "VTUI_FormFamily.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class TClientSession;
class TOtherUser;
class TVTButton;
class TVTImageBox;
class TVTLabel;
class TVTLinkLabel;

inline constexpr const char *RemindMeWhenLoginFrmUnit = "RemindMeWhenLoginFrm";

// Which picture shows a user: the local face file (grey while offline or
// hidden) when there is one, else the default face by sex and state.
struct TReminderFace {
    QString FaceFile;    // the local face file, or empty
    bool Gray = false;   // the face file drawn grey
    int DefaultFace = 0; // index into the resource manager's DefaultFaces
    QString DefaultName; // the default picture's package name
};
TReminderFace ReminderFace(const QString &localFaceFile, quint8 loginStatus, quint8 sex);

class TfrmRemindMeWhenLogin : public TVTHintForm
{
public:
    static constexpr int CloseAfterTicks = 10;

    explicit TfrmRemindMeWhenLogin(QWidget *parent = nullptr);
    ~TfrmRemindMeWhenLogin() override;

    TVTButton *btnStartChat;
    TVTButton *btnClose;
    TVTImageBox *imgboxFace;
    TVTLinkLabel *lblShowName;
    TVTLabel *lblOnlineText;
    QTimer tmCloseSelf;
    qint32 UserId = 0;

    void SetUser(const TOtherUser &User);
    void UpdateFace(const TOtherUser &User);
    void btnStartChatClick();
    void btnCloseClick();
    // The face or the name: the contact's information window; the reminder
    // stays.
    void imgboxFaceClick();
    // One tick of tmCloseSelf: closes the window on tick 10.
    void tmCloseSelfTimer();
    int Ticks() const { return FTicks; }

protected:
    void InitFormParams() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int FTicks = 0;
};

TfrmRemindMeWhenLogin *FindRemindMeWhenLoginForm(qint32 UserId);
// The reminder of one of the session's contacts (none for the user or a
// stranger).
void OpenRemindMeWhenLoginForm(TClientSession &session, qint32 UserId);
void CloseAllRemindMeWhenLoginForms();
