#include "ShellApplication.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTUI_HintWindow.h"
#include "VTUI_QtTranslations.h"
#include "VTUI_SystemIcons.h"
#include "VTUI_TaskBarEntries.h"
#include "X11TaskBarEntry.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>

namespace
{
const QString AppIconFile = QStringLiteral(":/ui/AppIcon/AppIcon.png");

// An icon read from its file when first drawn: reading a picture first lists
// the picture plugins, which the start does on a worker meanwhile.
class TFileIconOnDemand : public QIconEngine
{
public:
    explicit TFileIconOnDemand(const QString &fileName) : FFileName(fileName) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("TFileIconOnDemand"); }
    QIconEngine *clone() const override { return new TFileIconOnDemand(FFileName); }

private:
    const QIcon &Icon()
    {
        if (!FLoaded) {
            FLoaded = true;
            FIcon = QIcon(FFileName);
        }
        return FIcon;
    }

    QString FFileName;
    bool FLoaded = false;
    QIcon FIcon;
};
} // namespace

TShellApplication::TShellApplication(int &argc, char **argv)
    : QApplication(argc, argv), FPicturePlugins(std::async(std::launch::async, [] {
          QBuffer nothing;
          QImageReader reader(&nothing, "ico");
          reader.setAutoDetectImageFormat(false);
          reader.canRead();
          QImageReader::supportedImageFormats();
      }))
{
    setQuitOnLastWindowClosed(false);
    setApplicationName(QLatin1String(ApplicationTitle));
    setApplicationDisplayName(QLatin1String(ApplicationTitle));
    if (QFile::exists(AppIconFile))
        setWindowIcon(QIcon(new TFileIconOnDemand(AppIconFile)));
    // Before any window exists, so every control's hint is the skinned one,
    // Qt's own dialogs and menus speak the program's language and every icon
    // comes from one theme for the whole run.
    InstallHintWindow();
    InstallQtTranslations(*this);
    ChooseIconTheme();
    // A popup list or a notice has no task-bar entry under any window
    // manager; the main window has one under each.
    SetSkipTaskBar([](QWidget &window, bool listed) {
        if (const WId id = window.internalWinId())
            listed ? X11ListInTaskBar(std::uint32_t(id)) : X11SkipTaskBar(std::uint32_t(id));
    });
}

bool TShellApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        DebugOutput::WriteLine(ExceptionLine(TVTBugReport::CurrentExceptionMessage()));
        return false;
    }
}

QString TShellApplication::ExceptionLine(const QString &message)
{
    return QStringLiteral("OnApplicationException=") + message;
}

QByteArray ChooseQpaPlatform(const QByteArray &named, const QByteArray &display)
{
    if (named.isEmpty() && !display.isEmpty())
        return QByteArrayLiteral("xcb");
    return QByteArray();
}

void SelectQpaPlatform()
{
    const QByteArray platform = ChooseQpaPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
