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
#include <QPointer>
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
    TClientSession session;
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
    // Popups are freed by the popup manager when it closes them: made on
    // the heap, as their owners make them. On a screen the manager would
    // close them as soon as the camera's window work changes the foreground:
    // without a pointer position its idle check leaves them be.
    TVTPopupFormManager *popups = PopupFormManager();
    const auto cursorPos = popups->CursorPos;
    popups->CursorPos = [] { return std::optional<QPoint>(); };
    QPointer<TfrmSelEmotion> picker = new TfrmSelEmotion(session, nullptr);
    picker->move(200, 200);
    picker->show();
    WaitShort(100); // both loads
    const auto shootPage = [&](TVTTabSheet *page, const QString &name) {
        if (!picker || !page)
            return 1;
        picker->PageControl()->SetActivePage(page);
        return int(!camera.Save(*picker, name, true));
    };
    if (picker) {
        failures +=
            shootPage(picker->PageControl()->GetPage(0), QStringLiteral("emotion-picker-builtin"));
        failures += shootPage(picker->CustomPage(0), QStringLiteral("emotion-picker-custom-short"));
        failures += shootPage(picker->CustomPage(1), QStringLiteral("emotion-picker-custom-long"));
    }
    delete picker.data();

    TfrmEmotionMng manager(session, nullptr);
    manager.zvGroupsClickZone(0);
    manager.zvImagesClickZone(1);
    failures += !camera.Save(manager, QStringLiteral("emotion-manager"));

    TFrmAddEmotion add(session, MakePicture(root, 3));
    failures += !camera.Save(add, QStringLiteral("emotion-add"));

    QPointer<TfrmSelFont> font = new TfrmSelFont(nullptr);
    FontSpec chosen;
    chosen.Family = QStringLiteral("Noto Sans CJK SC");
    chosen.Size = 10;
    chosen.Bold = true;
    chosen.Color = ChatFontColors::Table()[1];
    font->SetSelectedFont(chosen);
    font->move(200, 200);
    failures += !camera.Save(*font, QStringLiteral("font-picker"), true);
    if (font) {
        font->FontColorBox()->OnButtonClick();
        if (TfrmPopupList *list = font->FontColorBox()->PopupList())
            failures += !camera.Save(*list, QStringLiteral("font-picker-colors"));
        else
            ++failures;
    }
    delete font.data();
    popups->CursorPos = cursorPos;
    return failures;
}
