// The main window logged in as a made-up user, in every theme, with its
// user menu popped under the name button, and its start menu open.
#include "gallery_main.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "ListPages.h"
#include "MainDM.h"
#include "MainFrm.h"
#include "PopupForm_StartMenuFrm.h"
#include "VTCore_Common.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace
{

// The window with the user menu where the name button pops it, as one
// picture: the popup is a window of its own.
QPixmap WithUserMenu(TfrmMain &form)
{
    TdmMain *const previous = GetDMMain();
    TClientSession session;
    TdmMain dm(session);
    SetDMMain(&dm);
    form.show();
    form.btnUserClick();
    const TVTPopupMenu *menu = dm.Menu(QStringLiteral("ppmUser"));
    TVTPopupMenuForm *popup = menu ? menu->RootForm() : nullptr;
    const QRect window(form.mapToGlobal(QPoint(0, 0)), form.size());
    QPixmap picture;
    if (popup) {
        const QRect shown(popup->pos(), popup->size());
        const QRect all = window.united(shown);
        picture = QPixmap(all.size());
        picture.fill(QColor(236, 240, 244));
        QPainter p(&picture);
        p.drawPixmap(window.topLeft() - all.topLeft(), form.grab());
        p.drawPixmap(shown.topLeft() - all.topLeft(), popup->grab());
        popup->hide();
    }
    SetDMMain(previous);
    return picture;
}

} // namespace

int RenderMainWindowScenes(const std::function<bool(QWidget &, const QString &)> &save)
{
    int failures = 0;
    TVelotalkClient engine;
    TCurrentUser &user = engine.CurrentUser();
    user.UserId = 10001;
    user.UserName = QStringLiteral("liqiang");
    user.ActualName = QStringLiteral(u"李强");
    user.Signature = QStringLiteral(u"今天也要好好工作");
    user.LoginStatus = 1;
    TClientSession session(EngineSessionParts(engine));
    const TListPages pages;
    int index = 0;
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        TfrmMain form(session, pages);
        form.resize(300, 620);
        form.OnClient_LoginSuccessExecute();
        form.UpdateMsgBoxButtonCaption(3);
        failures += !save(form, QStringLiteral("main-window-theme%1").arg(++index));
    }
    SkinManager().ChangeToDefaultTheme();
    {
        TfrmMain form(session, pages);
        form.resize(300, 620);
        form.OnClient_LoginSuccessExecute();
        const QPixmap picture = WithUserMenu(form);
        form.hide();
        QLabel shot;
        shot.setPixmap(picture);
        failures += picture.isNull() || !save(shot, QStringLiteral("main-window-user-menu"));
    }
    {
        ::ShowStartMenu = true;
        TfrmMain form(session, pages);
        form.resize(300, 620);
        form.OnClient_LoginSuccessExecute();
        failures += !save(form, QStringLiteral("main-window-start-button"));
        form.show();
        form.StartMenuClick();
        if (auto *menu = static_cast<TfrmPopupForm_StartMenu *>(form.StartMenuForm())) {
            for (const TStartMenuRow &row : menu->Rows())
                if (row.Item->objectName() == QStringLiteral("miConfig"))
                    menu->HoverAt(row.Rect.center() + menu->pos());
            failures += !save(*menu, QStringLiteral("start-menu"));
        } else {
            ++failures;
        }
        ::ShowStartMenu = false;
    }
    return failures;
}
