#include "VTUI_Services.h"

#include "VTBugReport.h"
#include "VTCore_OptionsXml.h"
#include "VTCore_PictureBudget.h"
#include "VTException.h"
#include "VTMainThread.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <atomic>

// The pictures are compiled into the static core library; naming the
// initialiser keeps the linker from dropping them.
static void InitCoreResources()
{
    Q_INIT_RESOURCE(core);
}

namespace
{

constexpr const char *Unit = "VTUI_Forms";

TErrorSite Site(const char *method)
{
    return {UIPackage, Unit, method};
}

const QString ThemeRoot = QStringLiteral("CurrentTheme");
const QString ThemeName = QStringLiteral("ThemeName");
const QString PreviewImage = QStringLiteral("PreviewImage");
const QString Style = QStringLiteral("Style");
const QString Color = QStringLiteral("Color");
const QString BackgroundImage = QStringLiteral("Background_Image");
const QString BackgroundRepeat = QStringLiteral("Background_Repeat");

// A plain page (or folder) glyph, so icon users always get a picture.
// A sheet of paper with its top right corner folded.
QImage GenericFileIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x88, 0x8A, 0x85), 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF{{2.5, 1.5}, {9.5, 1.5}, {13.5, 5.5}, {13.5, 14.5}, {2.5, 14.5}});
    painter.setBrush(QColor(0xD3, 0xD7, 0xCF));
    painter.drawPolygon(QPolygonF{{9.5, 1.5}, {9.5, 5.5}, {13.5, 5.5}});
    return icon;
}

// A folder: its tab and back, and the front a shade lighter, so it reads as
// a folder rather than a flat square.
QImage GenericFolderIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor line(0x8F, 0x6A, 0x12);
    painter.setPen(QPen(line, 1));
    painter.setBrush(QColor(0xE0, 0xA8, 0x2E));
    painter.drawPolygon(
        QPolygonF{{0.5, 3.5}, {5.5, 3.5}, {7, 5}, {15.5, 5}, {15.5, 13.5}, {0.5, 13.5}});
    QLinearGradient front(0, 6, 0, 14);
    front.setColorAt(0, QColor(0xFC, 0xE9, 0x94));
    front.setColorAt(1, QColor(0xED, 0xC2, 0x4A));
    painter.setBrush(front);
    painter.drawRect(QRectF(0.5, 6.5, 15, 7));
    return icon;
}

QImage LoadResource(const QString &name)
{
    QImage image(QStringLiteral(":/core/") + name);
    return image.convertToFormat(QImage::Format_ARGB32);
}

TPlainUiServices &PlainServices()
{
    static TPlainUiServices services;
    return services;
}

std::atomic<IUiServices *> gServices{nullptr};

} // namespace

QString FontToString(const QFont &font, bool withColor, quint32 color)
{
    QStringList styles;
    if (font.bold())
        styles << QStringLiteral("Bold");
    if (font.italic())
        styles << QStringLiteral("Italic");
    if (font.underline())
        styles << QStringLiteral("Underline");
    if (font.strikeOut())
        styles << QStringLiteral("Strikeout");
    QString text = QStringLiteral("\"%1\", %2, [%3]")
                       .arg(font.family())
                       .arg(qRound(font.pointSizeF()))
                       .arg(styles.join(u'|'));
    if (withColor)
        text += QStringLiteral(", [%1]").arg(color, 6, 16, QLatin1Char('0')).toUpper();
    return text;
}

QImage GenericSystemIcon(bool folder)
{
    return folder ? GenericFolderIcon() : GenericFileIcon();
}

QString ChooseUIFontName(const QStringList &preferred, const QStringList &installed)
{
    for (const QString &name : preferred)
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    return QStringLiteral("Tahoma");
}

IUiServices &UiServices()
{
    IUiServices *services = gServices.load();
    return services ? *services : PlainServices();
}

QImage SystemIconOnMainThread(const QString &pathOrName)
{
    QImage icon;
    RunOnMainThread([&] { icon = UiServices().GetSystemIcon(pathOrName); });
    return icon.isNull() ? GenericSystemIcon(false) : icon;
}

IUiServices *SetUiServices(IUiServices *services)
{
    IUiServices *previous = gServices.exchange(services);
    return previous ? previous : &PlainServices();
}

TPlainUiServices::TPlainUiServices() : FUIFontName(QStringLiteral("Tahoma"))
{
    InitCoreResources();
    const char *faces[] = {"man_small", "man_small_gray", "women_small", "women_small_gray"};
    for (int i = 0; i < 4; ++i)
        FFaces[i] =
            LoadResource(QStringLiteral("DefaultFaces/%1.png").arg(QLatin1String(faces[i])));
    const char *trays[] = {"SystemMessage", "GroupMessage", "RoomMessage"};
    for (int i = 0; i < 3; ++i)
        FTrayIcons[i] =
            LoadResource(QStringLiteral("TrayIcon/%1.png").arg(QLatin1String(trays[i])));
    FFileIcon = GenericSystemIcon(false);
    FFolderIcon = GenericSystemIcon(true);
}

void TPlainUiServices::Init(const QStringList &preferredFonts)
{
    // The font database needs a GUI application; a console one has no fonts.
    QStringList installed;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        installed = QFontDatabase::families();
    Init(preferredFonts, installed);
}

void TPlainUiServices::Init(const QStringList &preferredFonts, const QStringList &installedFonts)
{
    const QString name = ChooseUIFontName(preferredFonts, installedFonts);
    std::lock_guard lock(FLock);
    FUIFontName = name;
}

TCurrentTheme TPlainUiServices::CurrentTheme() const
{
    std::lock_guard lock(FLock);
    return FCurrentTheme;
}

void TPlainUiServices::SetCurrentTheme(const TCurrentTheme &theme)
{
    std::lock_guard lock(FLock);
    FCurrentTheme = theme;
}

void TPlainUiServices::SetFirstTheme(const TCurrentTheme &theme)
{
    std::lock_guard lock(FLock);
    FFirstTheme = theme;
}

void TPlainUiServices::RegisterIcon(const QString &name, const QImage &icon)
{
    std::lock_guard lock(FLock);
    FIcons.insert(name.toLower(), icon);
}

QString TPlainUiServices::UIFontName() const
{
    std::lock_guard lock(FLock);
    return FUIFontName;
}

QString TPlainUiServices::UserThemeFile() const
{
    std::lock_guard lock(FLock);
    return FUserThemeFile;
}

void TPlainUiServices::SetUserThemeFile(const QString &fileName)
{
    std::lock_guard lock(FLock);
    FUserThemeFile = fileName;
}

void TPlainUiServices::SaveCurrentTheme()
{
    Guarded(Site("TSkinManager.SaveCurrentTheme"), [&] {
        const QString fileName = UserThemeFile();
        if (fileName.trimmed().isEmpty())
            return;
        const TCurrentTheme theme = CurrentTheme();
        QDomDocument doc = OptionsXml::NewDocument(ThemeRoot);
        QDomElement root = doc.documentElement();
        OptionsXml::AddTextElement(root, ThemeName, theme.ThemeName);
        OptionsXml::AddTextElement(root, PreviewImage, theme.PreviewImage);
        OptionsXml::AddTextElement(root, Style, theme.Style);
        OptionsXml::AddTextElement(
            root, Color, QStringLiteral("#%1").arg(theme.Color, 6, 16, QLatin1Char('0')).toUpper());
        OptionsXml::AddTextElement(root, BackgroundImage, theme.Background_Image);
        OptionsXml::AddTextElement(root, BackgroundRepeat,
                                   OptionsXml::BoolText(theme.Background_Repeat));
        OptionsXml::SaveDocument(doc, fileName);
    });
}

bool TPlainUiServices::LoadCurrentTheme()
{
    return Guarded(Site("TSkinManager.LoadCurrentTheme"), [&] {
        TCurrentTheme theme = CurrentTheme();
        QDomDocument doc;
        bool useFirst = true;
        if (OptionsXml::LoadDocument(UserThemeFile(), doc)) {
            const QDomElement root = doc.documentElement();
            const auto text = [&](const QString &name) {
                return OptionsXml::ChildElement(root, name).text().trimmed();
            };
            theme.ThemeName = text(ThemeName);
            theme.PreviewImage = text(PreviewImage);
            theme.Style = text(Style);
            bool ok = false;
            const uint color = text(Color).mid(1).toUInt(&ok, 16);
            if (ok)
                theme.Color = color;
            theme.Background_Image = text(BackgroundImage);
            if (const auto repeat = OptionsXml::ParseBool(text(BackgroundRepeat)))
                theme.Background_Repeat = *repeat;
            useFirst = !QFileInfo::exists(theme.Background_Image);
        }
        std::lock_guard lock(FLock);
        FCurrentTheme = useFirst ? FFirstTheme : theme;
        return true;
    });
}

QImage TPlainUiServices::DefaultFace(bool woman, bool gray) const
{
    return FFaces[(woman ? 2 : 0) + (gray ? 1 : 0)];
}

QImage TPlainUiServices::TrayIcon(TTrayIconKind kind) const
{
    return FTrayIcons[static_cast<int>(kind)];
}

QImage TPlainUiServices::GetSystemIcon(const QString &pathOrName) const
{
    return Guarded(
        Site("TResourceManager.GetSystemIcon"),
        [&] {
            {
                std::lock_guard lock(FLock);
                const auto own = FIcons.constFind(pathOrName.toLower());
                if (own != FIcons.constEnd())
                    return *own;
            }
            return QFileInfo(pathOrName).isDir() ? FFolderIcon : FFileIcon;
        },
        FFileIcon);
}

QImage TPlainUiServices::CreateBitmap(const QString &fileName) const
{
    return Guarded(Site("TSkinHelper.CreateBitmap(AFileName: string)"), [&] {
        QImageReader reader(fileName);
        const TPicturePlan plan = PlanPicture(reader);
        if (plan.Refused())
            throw Exception(plan.Refusal);
        QImage image = reader.read();
        if (image.isNull())
            throw Exception(reader.errorString());
        if (!image.hasAlphaChannel())
            image = image.convertToFormat(QImage::Format_ARGB32);
        return image;
    });
}
