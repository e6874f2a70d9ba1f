#include "ContactSideColumn.h"

#include "ContactFormParts.h"
#include "ProfilePictures.h"
#include "VTBugReport.h"
#include "VTCore_OtherUser.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "uDialogWizard.h"

#include <QMouseEvent>
#include <QWidget>

TContactSideColumn::TContactSideColumn(QWidget *form, const qint32 &userId)
    : QObject(form), FUserId(userId)
{
    imgboxFace = new TVTImageBox(form);
    imgboxFace->setObjectName(QStringLiteral("imgboxFace"));
    placeDesignChild(imgboxFace, 8, 8, 130, 130);
    imgboxFace->setCursor(Qt::PointingHandCursor);
    imgboxFace->installEventFilter(this);
    lblNickName = new TVTLinkLabel(form);
    lblNickName->setObjectName(QStringLiteral("lblNickName"));
    lblNickName->SetAutoSize(false);
    placeDesignChild(lblNickName, 8, 146, 128, 20);
    lblNickName->SetAutoOpen(false);
    lblNickName->OnClick = [this](QObject *) { OpenProfile(); };
    const auto label = [form](const char *name, int top, const QString &hint) {
        TVTLabel *l = NewCaption(form, name, QString(), 8, top, 128);
        l->setToolTip(hint);
        return l;
    };
    lblUserName = label("lblUserName", 168, QStringLiteral(u"用户名"));
    lblUserId = label("lblUserId", 168, QStringLiteral(u"用户ID"));
    lblUserId->setVisible(false);
    auto *actualCaption = label("lblActualNameCaption", 190, QString());
    actualCaption->SetCaption(QStringLiteral(u"姓名:"));
    lblActualName = label("lblActualName", 190, QString());
    placeDesignChild(lblActualName, 44, 190, 92, 20);
    auto *jobCaption = label("lblJobTitleCaption", 212, QString());
    jobCaption->SetCaption(QStringLiteral(u"职务:"));
    lblJobTitle = label("lblJobTitle", 212, QString());
    placeDesignChild(lblJobTitle, 44, 212, 92, 20);
    lblJobTitle->setEnabled(false);
}

namespace
{

// One line of a text for a one-line label: line breaks become spaces.
QString OneLine(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

void TContactSideColumn::Fill(const TOtherUser &user)
{
    ShowProfileFace(*imgboxFace, user, false);
    lblUserId->SetCaption(QString::number(user.UserId));
    lblUserName->SetCaption(OneLine(user.UserName));
    lblNickName->SetCaption(OneLine(user.NickName));
    lblNickName->setToolTip(OneLine(user.NickName));
    lblActualName->SetCaption(OneLine(user.ActualName));
    lblJobTitle->SetCaption(OneLine(user.JobTitle));
}

bool TContactSideColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgboxFace && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        OpenProfile();
    return QObject::eventFilter(watched, event);
}

void TContactSideColumn::OpenProfile()
{
    if (TDialogWizard *wizard = DialogWizard())
        wizard->OpenViewContactForm(FUserId, QString());
}

QString AddContactCaption(const QString &ownShowName)
{
    return ownShowName + QStringLiteral(u" - 添加联系人");
}
