#include "gallery_emotions.h"

#include "AddEmotionFrm.h"
#include "ChatFontColors.h"
#include "ClientSession.h"
#include "CustomEmotions.h"
#include "EmotionMngFrm.h"
#include "SelEmotionFrm.h"
#include "SelFontFrm.h"
#include "VTUI_ComboBox.h"
#include "VTUI_PageControl.h"
#include "VTUI_PopupList.h"
#include "gallery_scenes.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

// A made-up picture: a coloured disc with a letter.
QString MakePicture(const QString &folder, int n)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((n * 37) % 360, 160, 230));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 44, 44);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(u'A' + n % 26)));
    painter.end();
    const QString path = folder + QStringLiteral("pic%1.png").arg(n);
    image.save(path);
    return path;
}

void WaitShort(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int RenderEmotionScenes(TGalleryCamera &camera)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    TClientSession session(nullptr);
    const QString root = dir.path() + QStringLiteral("/");
    session.SetUserRoot(root);
    const QString folder = CustomEmotions::PictureFolder(root);
    QDir().mkpath(folder);
    TEmotionGroups groups = {{QStringLiteral(u"常用"), {}},
                             {QStringLiteral(u"收藏的表情很多"), {}}};
    for (int n = 0; n < 7; ++n)
        groups[0].Images.push_back(CustomEmotions::MakeImage(MakePicture(folder, n)));
    for (int n = 0; n < 40; ++n)
        groups[1].Images.push_back(CustomEmotions::MakeImage(MakePicture(folder, 7 + n)));
    CustomEmotions::Write(root, groups);

    int failures = 0;
    TfrmSelEmotion picker(session, nullptr);
    picker.move(200, 200);
    picker.show();
    WaitShort(100); // both loads
    failures += !camera.Save(picker, QStringLiteral("emotion-picker-builtin"), true);
    picker.PageControl()->SetActivePage(picker.CustomPage(0));
    failures += !camera.Save(picker, QStringLiteral("emotion-picker-custom-short"), true);
    picker.PageControl()->SetActivePage(picker.CustomPage(1));
    failures += !camera.Save(picker, QStringLiteral("emotion-picker-custom-long"));

    TfrmEmotionMng manager(session, nullptr);
    manager.zvGroupsClickZone(0);
    manager.zvImagesClickZone(1);
    failures += !camera.Save(manager, QStringLiteral("emotion-manager"));

    TFrmAddEmotion add(session, MakePicture(root, 3));
    failures += !camera.Save(add, QStringLiteral("emotion-add"));

    TfrmSelFont font(nullptr);
    FontSpec spec;
    spec.Family = QStringLiteral("Noto Sans CJK SC");
    spec.Size = 10;
    spec.Bold = true;
    spec.Color = ChatFontColors::Table()[1];
    font.SetSelectedFont(spec);
    font.move(200, 200);
    failures += !camera.Save(font, QStringLiteral("font-picker"), true);
    font.FontColorBox()->OnButtonClick();
    if (TfrmPopupList *list = font.FontColorBox()->PopupList())
        failures += !camera.Save(*list, QStringLiteral("font-picker-colors"));
    else
        ++failures;
    font.hide();
    return failures;
}
