#include "GroupSideColumn.h"

#include "ContactFormParts.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_HintWindow.h"
#include "VTUI_Images.h"
#include "VTUI_Utils.h"
#include "uDialogWizard.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QWidget>

namespace
{

TVTLinkLabel *NewLink(QWidget *form, const char *name, int x, int y, int width)
{
    auto *link = new TVTLinkLabel(form);
    link->setObjectName(QLatin1String(name));
    link->SetAutoSize(false);
    link->SetAutoOpen(false);
    placeDesignChild(link, x, y, width, 20);
    return link;
}

} // namespace

QString OneLineText(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

QString PlainHint(const QString &text)
{
    constexpr qsizetype MaxHint = 100;
    return OneLineText(text.size() > MaxHint ? text.left(MaxHint) + QStringLiteral("...") : text);
}

TGroupSideColumn::TGroupSideColumn(QWidget *form, const qint32 &groupId, const qint32 &ownerId,
                                   bool withOwner)
    : QObject(form), FGroupId(groupId), FOwnerId(ownerId)
{
    imgboxGroup =
        NewPackagePicture(form, "imgboxGroup", "GroupImages\\group_super.png", 8, 11, 130);
    imgboxGroup->setCursor(Qt::PointingHandCursor);
    imgboxGroup->installEventFilter(this);
    lblGroupName = NewLink(form, "lblGroupName", 10, 143, 128);
    FontSpec bold = lblGroupName->Font();
    bold.Bold = true;
    bold.Color = clBlack;
    lblGroupName->SetFont(bold);
    lblGroupName->SetLinkColor(clBlack);
    lblGroupName->OnClick = [this](QObject *) { OpenGroup(); };
    // The name's hint is the group's own text: shown as plain text.
    lblGroupName->installEventFilter(this);
    lblGroupId = NewCaption(form, "lblGroupId", QString(), 10, 162, 128);
    if (!withOwner)
        return;
    NewCaption(form, "lblOwnerCaption", QStringLiteral(u"群主:"), 10, 186, 30)->setEnabled(false);
    lblOwner = NewLink(form, "lblOwner", 40, 186, 98);
    lblOwner->OnClick = [this](QObject *) {
        TDialogWizard *wizard = DialogWizard();
        if (wizard && FOwnerId != 0)
            wizard->OpenViewContactForm(FOwnerId, QString());
    };
    NewCaption(form, "lblIntroductionCaption", QStringLiteral(u"简介:"), 10, 206, 128)
        ->setEnabled(false);
    lblIntroduction = NewCaption(form, "lblIntroduction", QString(), 10, 226, 128);
}

void TGroupSideColumn::Fill(const QString &name, qint32 groupId, const QString &ownerName,
                            const QString &introduction)
{
    lblGroupName->SetCaption(OneLineText(name));
    lblGroupName->setToolTip(PlainHint(name));
    lblGroupId->SetCaption(QString::number(groupId));
    if (lblOwner)
        lblOwner->SetCaption(OneLineText(ownerName));
    if (lblIntroduction)
        lblIntroduction->SetCaption(OneLineText(introduction));
}

void TGroupSideColumn::Clear()
{
    lblGroupName->SetCaption(QString());
    lblGroupName->setToolTip(QString());
    lblGroupId->SetCaption(QString());
}

bool TGroupSideColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgboxGroup && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        OpenGroup();
    if (watched == lblGroupName && event->type() == QEvent::ToolTip) {
        ShowPlainToolTip(static_cast<QHelpEvent *>(event)->globalPos(), lblGroupName->toolTip(),
                         lblGroupName);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TGroupSideColumn::OpenGroup()
{
    TDialogWizard *wizard = DialogWizard();
    if (wizard && FGroupId != 0)
        wizard->OpenViewGroupForm(FGroupId);
}
