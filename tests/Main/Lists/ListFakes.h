#pragma once
// What the conversation list tests share: the data module's row menus,
// recording what each popper was handed, message boxes recorded instead of
// shown, and a widget's picture.

#include "RowMenus.h"
#include "VTUI_Prompts.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

class TRecordingRowMenus : public IRowMenus
{
public:
    TVTPopupMenu *PrepareTrayIconMenu(bool, bool) override { return nullptr; }
    TVTPopupMenu *PrepareContactsClientMenu(const TContactsViewState &) override { return nullptr; }
    TVTPopupMenu *PrepareContactGroupMenu(qint32, const TContactSettings &,
                                          const TContactsViewState &) override
    {
        return nullptr;
    }
    TVTPopupMenu *PrepareContactMenu(const TContactRow &,
                                     const QList<QPair<qint32, QString>> &) override
    {
        return nullptr;
    }
    TVTPopupMenu *PrepareDepartmentMenu(qint64, TDepartView) override { return nullptr; }
    TVTPopupMenu *PrepareDepartUserMenu(qint32, bool, TDepartView) override { return nullptr; }
    TVTPopupMenu *PrepareGroupsClientMenu(const TGroupsViewState &view) override
    {
        Calls << QStringLiteral("groups client large=%1 sort=%2")
                     .arg(int(view.Large))
                     .arg(view.SortType);
        return nullptr;
    }
    TVTPopupMenu *PrepareGroupMenu(const TGroupRow &group) override
    {
        Calls << QStringLiteral("group ") + Describe(group);
        return nullptr;
    }
    TVTPopupMenu *PrepareRoomMenu(const TGroupRow &room) override
    {
        Calls << QStringLiteral("room ") + Describe(room);
        return nullptr;
    }
    TVTPopupMenu *PrepareRecentContactMenu(const TContactRow &contact,
                                           const QString &recentKey) override
    {
        const TContactSettings &s = contact.Settings;
        Calls << QStringLiteral("recent contact %1 group=%2 settings=%3%4%5%6 key=%7")
                     .arg(contact.UserId)
                     .arg(contact.ContactGroupId)
                     .arg(s.HideWhenOnline)
                     .arg(s.OnlineWhenHide)
                     .arg(s.RemindMeWhenLogin)
                     .arg(s.NoMessage)
                     .arg(recentKey);
        return nullptr;
    }
    TVTPopupMenu *PrepareRecentGroupMenu(const TGroupRow &group, const QString &recentKey) override
    {
        Calls << QStringLiteral("recent group ") + Describe(group) + u' ' + recentKey;
        return nullptr;
    }
    TVTPopupMenu *PrepareRecentRoomMenu(const TGroupRow &room, const QString &recentKey) override
    {
        Calls << QStringLiteral("recent room ") + Describe(room) + u' ' + recentKey;
        return nullptr;
    }
    TVTPopupMenu *PrepareAddressListMenu(TTargetKind, qint64) override { return nullptr; }
    TVTPopupMenu *PrepareWebVisitorMenu(qint32 visitorId) override
    {
        Calls << QStringLiteral("visitor %1").arg(visitorId);
        return nullptr;
    }
    TVTPopupMenu *PrepareWebAppsMenu(TWebAppsView, TWebAppRowKind, const TWebAppsViewState &,
                                     const TWebAppRow &) override
    {
        return nullptr;
    }

    QStringList Calls;

private:
    static QString Describe(const TGroupRow &row)
    {
        return QStringLiteral("%1 manager=%2 owner=%3 hint=%4")
            .arg(row.Id)
            .arg(int(row.Manager))
            .arg(int(row.Owner))
            .arg(row.HintSetting);
    }
};

class TRecordingMessageBoxes : public IPrompts
{
public:
    TRecordingMessageBoxes() : FPrevious(SetPrompts(this)) {}
    ~TRecordingMessageBoxes() override { SetPrompts(FPrevious); }
    TRecordingMessageBoxes(const TRecordingMessageBoxes &) = delete;
    TRecordingMessageBoxes &operator=(const TRecordingMessageBoxes &) = delete;
    int VTMessageBox(const QString &text, int buttons, int icon) override
    {
        Boxes << QStringLiteral("%1 %2 %3").arg(text).arg(buttons).arg(icon);
        return 0;
    }
    int VTMessageBox(const QString &text, TColor, int buttons, int icon) override
    {
        return VTMessageBox(text, buttons, icon);
    }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &, int) override
    {
        return false;
    }
    QStringList Boxes;

private:
    IPrompts *FPrevious;
};

// What widget paints, on white.
inline QImage PaintWidget(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}
