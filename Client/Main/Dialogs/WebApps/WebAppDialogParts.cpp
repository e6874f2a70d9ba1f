#include "WebAppDialogParts.h"

#include "ClientSession.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Color.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_FileChooser.h"
#include "VTUI_Panels.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "WebAppRecordReads.h"

#include <QPainter>

TWebAppDialogLinks WebAppDialogLinks(TClientSession &session, TWebAppDialogLinks links)
{
    if (!links.ChooseIcon)
        links.ChooseIcon = [](QWidget *parent) {
            return RunFileChooser(
                       parent, {TChooserMode::OpenFile, QString(), QStringLiteral("*.ico (*.ico)")})
                .value(0);
        };
    return links;
}

std::optional<TWebAppItem> FindWebAppRecord(const TClientSession &session, qint32 appId)
{
    TWebAppManager *apps = session.WebApps();
    return apps ? ReadWebAppRecord(*apps, appId) : std::nullopt;
}

QString WebAppLoginName(const TClientSession &session)
{
    const TCurrentUser *own = session.CurrentUser();
    return own ? own->UserName : QString();
}

TWebAppCredentials WebAppCredentials(const TClientSession &session, const TWebAppItem &app)
{
    return {WebAppLoginName(session), session.LoginParams().Password, app.UserName, app.Password};
}

QString CachedWebAppIcon(const QString &appImage)
{
    return appImage.isEmpty() ? QString() : SafeJoinPath(TWebAppManager::ImageFolder(), appImage);
}

TVTPanel *NewSectionPanel(QWidget *parent, const char *name, const QString &caption, int x, int y,
                          int width, int height)
{
    auto *panel = new TVTPanel(parent);
    panel->setObjectName(QLatin1String(name));
    placeDesignChild(panel, x, y, width, height);
    panel->OnCustomPaint = [panel, caption](QObject *, QPainter &graphics, const QRect &) {
        graphics.setFont(panel->font());
        graphics.setPen(Qt::black);
        const QFontMetrics metrics(panel->font());
        const int textWidth = metrics.horizontalAdvance(caption);
        graphics.drawText(12, 4 + metrics.ascent(), caption);
        const int length = panel->width() - textWidth - 60;
        if (length > 0)
            TSkinHelper::DrawGradientFrame(
                graphics, QRect(textWidth + 20, panel->height() / 2, length, 1),
                ColorToArgb(SkinManager().CurrentTheme.Color), 80, false);
    };
    return panel;
}

void RefuseInput(const QString &text, QWidget *focus)
{
    Prompts().VTMessageBox(text, mbOk, miWarning);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}
