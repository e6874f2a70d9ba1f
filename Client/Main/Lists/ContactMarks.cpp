#include "ContactMarks.h"

#include <QPainter>

TContactMarks LoadContactMarks()
{
    TResourceManager &resources = ResourceManager();
    const auto picture = [&resources](const char *name) {
        return resources.GetImageByName(QStringLiteral("ContactView\\") + QLatin1String(name));
    };
    return {picture("hidewhenonline.png"), picture("onlinewhenhide.png"),
            picture("remindmewhenlogin.png"), picture("nomessage.png")};
}

int DrawContactMarks(QPainter &graphics, const TContactMarks &marks, const TContactMarkFlags &flags,
                     quint8 ownStatus, int right, int top)
{
    int x = right;
    const auto mark = [&](const TBitmapPtr &picture) {
        x -= 18;
        if (picture && !picture->isNull())
            graphics.drawImage(QPoint(x, top), *picture);
    };
    if (flags.RemindMeWhenLogin)
        mark(marks.RemindMeWhenLogin);
    if (flags.NoMessage)
        mark(marks.NoMessage);
    if (flags.HideWhenOnline && ownStatus != 0 && ownStatus != 5)
        mark(marks.HideWhenOnline);
    else if (flags.OnlineWhenHide && ownStatus == 5)
        mark(marks.OnlineWhenHide);
    return x;
}
