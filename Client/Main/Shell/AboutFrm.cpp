#include "AboutFrm.h"

#include "ShellApplication.h"
#include "ShellVersion.h"
#include "VTBugReport.h"
#include "VTUI_DialogKeys.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "WindowRegistry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

namespace
{

TfrmAbout *gAboutForm = nullptr;

const QString AboutPicture = QStringLiteral("AboutForm\\About.bmp");

TErrorSite Site(const char *method)
{
    return {MainPackage, AboutFrmUnit, method};
}

} // namespace

QString AboutVersionText(int major, int minor, int release)
{
    // In the program's language, as every other text of it.
    return QStringLiteral(u"版本: %1.%2.%3").arg(major).arg(minor).arg(release);
}

TfrmAbout::TfrmAbout(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"关于 ") + QLatin1String(ApplicationTitle));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(422, 306);
    imgAbout = new QLabel(this);
    imgAbout->setGeometry(rect());
    lblVersion = new QLabel(this);
    lblVersion->setTextFormat(Qt::PlainText);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    // White, as the picture's title: it stands on the picture's deep blue.
    QPalette light = lblVersion->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    lblVersion->setPalette(light);
    lblVersion->setText(AboutVersionText(FileVersionMajor, FileVersionMinor, FileVersionRelease));

    // A missing picture leaves the box at its own size, empty.
    Guarded(Site("TfrmAbout.FormCreate"), [&] {
        const TBitmapPtr picture = ResourceManager().GetImageByName(AboutPicture);
        if (picture && !picture->isNull()) {
            resize(picture->size());
            imgAbout->setGeometry(rect());
            imgAbout->setPixmap(QPixmap::fromImage(*picture));
        }
    });
    // Kept at the bottom left, where the form's design placed it.
    lblVersion->adjustSize();
    lblVersion->move(32, height() - 306 + 272);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TfrmAbout::~TfrmAbout()
{
    if (gAboutForm == this)
        gAboutForm = nullptr;
}

void TfrmAbout::mousePressEvent(QMouseEvent *event)
{
    Guarded(Site("TfrmAbout.imgAboutClick"), [&] {
        if (event->button() == Qt::LeftButton)
            close();
    });
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    // It has nothing to answer: either key dismisses it (VTUI_DialogKeys.h).
    Guarded(Site("TfrmAbout.FormKeyPress"), [&] {
        if (!CloseOnKey(*this, TClosingKeys::EscapeAndEnter, *event))
            QWidget::keyPressEvent(event);
    });
}

void OpenAboutForm()
{
    Guarded(Site("OpenAboutForm"), [&] {
        QMutexLocker locker(&FormListLock());
        if (!gAboutForm)
            gAboutForm = new TfrmAbout();
        BringWindowForward(gAboutForm);
    });
}

void CloseAboutForm()
{
    Guarded(Site("CloseAboutForm"), [&] {
        QMutexLocker locker(&FormListLock());
        if (TfrmAbout *form = std::exchange(gAboutForm, nullptr)) {
            FreeWindow(form);
        }
    });
}

TfrmAbout *AboutForm()
{
    return gAboutForm;
}
