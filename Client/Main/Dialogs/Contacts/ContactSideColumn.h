#pragma once
// The left column the add-contact wizard and the join windows share: the
// other user's face, nickname (a link to his profile), login name, actual
// name and job title. A click on the face or the nickname opens the profile.

#include <QObject>

class QWidget;
class TOtherUser;
class TVTImageBox;
class TVTLabel;
class TVTLinkLabel;

class TContactSideColumn : public QObject
{
public:
    // Places the controls on form; userId is read at each click.
    TContactSideColumn(QWidget *form, const qint32 &userId);

    // Fills the column from user (the face in colour).
    void Fill(const TOtherUser &user);

    TVTImageBox *imgboxFace;
    TVTLinkLabel *lblNickName;
    TVTLabel *lblUserName;
    TVTLabel *lblUserId;
    TVTLabel *lblActualName;
    TVTLabel *lblJobTitle;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenProfile();

    const qint32 &FUserId;
};

// The caption of these windows: the own display name + " - 添加联系人".
QString AddContactCaption(const QString &ownShowName);
