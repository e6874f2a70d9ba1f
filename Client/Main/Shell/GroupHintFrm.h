#pragma once
// Unit GroupHintFrm: the group notice ("群提示"), shown for membership events
// of a group: its picture and name over a short HTML text with the server
// time, at the notice corner, stacked, staying until closed unless opened
// with AutoClose. The discussion-group notice (RoomHintFrm) is the same
// window with the values of TGroupRoomHintKind.
//
// The text is HTML: callers pass every data value through HintHtmlText.

#include "HintFrm.h"
#include "VTUI_Resource.h"

#include <memory>

class QTextBrowser;
class TGroup;
class TVTImageBox;
class TVTLinkLabel;
class TVTPanel;

inline constexpr const char *GroupHintFrmUnit = "GroupHintFrm";

// What differs between the group and the discussion-group notice.
struct TGroupRoomHintKind {
    const char *Unit;
    QString Caption;
    QString TitleCaption;
    int TitleWidth;
    // The resource manager's pictures (small, large, super); the notice
    // shows the large one.
    std::array<TBitmapPtr, 3> TResourceManager::*Pictures = nullptr;
    // Opens the conversation window of the id through the facade.
    std::function<void(qint32 id)> OpenChat;
};

class TGroupRoomHintForm : public TVTHintForm
{
public:
    TGroupRoomHintForm(TClientSession &session, const TGroupRoomHintKind &kind,
                       QWidget *parent = nullptr);
    ~TGroupRoomHintForm() override;

    TVTPanel *pnlTop;
    TVTImageBox *imgboxPicture;
    TVTLinkLabel *lblTitle;
    QTextBrowser *WebBrowserBox;
    QTimer tmCloseSelf;

    qint32 Id = 0;
    QString Name;
    bool Clickable = false;
    QString Html;
    bool AutoClose = false;
    int CloseDelay = 0;

    // Shows id and name; a clickable notice offers its picture and name as
    // links to the conversation.
    void SetRecord(qint32 id, const QString &name, bool clickable);
    // The picture or the title was clicked: the conversation window when
    // Clickable; the notice stays.
    void PictureOrTitleClick();
    // One tick of tmCloseSelf: closes the window on tick CloseDelay + 1.
    void tmCloseSelfTimer();
    // Places the notice at the corner with Text and the server time, starts
    // its count when autoClose, and shows it in front.
    void ShowNotice(const QString &Text, bool autoClose, qint32 closeDelay);
    // The notice body: Text (HTML) and the server time.
    static QString BodyHtml(const QString &Text, const QDateTime &time);

protected:
    void InitFormParams() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TClientSession &FSession;
    TGroupRoomHintKind FKind;
    int FTicks = 0;
};

class TfrmGroupHint : public TGroupRoomHintForm
{
public:
    explicit TfrmGroupHint(TClientSession &session, QWidget *parent = nullptr);
    qint32 GroupId() const { return Id; }
    const QString &GroupName() const { return Name; }
    void SetGroup(const std::shared_ptr<TGroup> &Group, bool clickable);
};

void OpenGroupHintForm(TClientSession &session, const std::shared_ptr<TGroup> &Group,
                       const QString &Text, bool Clickable, bool AutoClose, qint32 CloseDelay);
void CloseAllGroupHintForms();
QList<TfrmGroupHint *> GroupHintForms();
