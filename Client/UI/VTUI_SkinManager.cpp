#include "VTUI_SkinManager.h"

#include "DebugOutput.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_OptionsXml.h"
#include "VTException.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Services.h"
#include "VTUI_SkinEvents.h"
#include "VTUI_SkinHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QUuid>
#include <QWidget>
#include <algorithm>
#include <utility>

QString UIFontName = QStringLiteral("Tahoma");
int UIFontSize = 12;

QRecursiveMutex &FormListLock()
{
    static QRecursiveMutex lock;
    return lock;
}

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_FormsUnit, method};
}

const QString ThemesFile = QStringLiteral("Themes.xml");
const QString ItemTag = QStringLiteral("Item");
const QString IsDefaultAttribute = QStringLiteral("IsDefault");
const QString UserThemeRoot = QStringLiteral("CurrentTheme");
const QString ThemeNameTag = QStringLiteral("ThemeName");
const QString PreviewImageTag = QStringLiteral("PreviewImage");
const QString StyleTag = QStringLiteral("Style");
const QString ColorTag = QStringLiteral("Color");
const QString BackgroundImageTag = QStringLiteral("Background_Image");
const QString BackgroundRepeatTag = QStringLiteral("Background_Repeat");
const QString RepeatText = QStringLiteral("Repeat");
const QString CustomThemeName = QStringLiteral("CustomTheme");
const QString StyleFolder = QStringLiteral("Style");
const QString PreviewFolder = QStringLiteral("Preview");
const QString BackgroundFolder = QStringLiteral("Background");
const QString NormalMaskName = QStringLiteral("SkinForm\\Background\\NormalMask.png");
const QString MainMaskName = QStringLiteral("SkinForm\\Background\\MainMask.png");
const QString SubMaskName = QStringLiteral("SkinForm\\Background\\SubMask.png");

// Bands the forms keep free of masks: the title of normal windows, the
// user area of the main window, and the top of conversation windows.
constexpr int NormalTitleHeight = 27;
constexpr int MainTopHeight = 167;
constexpr int SubSourceRows = 86;
constexpr int SubMaskTop = 88;
// The areas whose average colour decides the text colour over them.
constexpr QRect MainTextArea(0, 0, 300, 167);
constexpr QRect SubTextArea(0, 0, 400, 60);
constexpr int ColorSampleStep = 10;
// Backgrounds are built in whole steps of this many pixels each way.
constexpr int BuildStep = 64;
// The right and bottom edges of a placed-once picture fade out over this
// many columns and rows, by FadeStep each.
constexpr int FadeLength = 51;
constexpr double FadeStep = 0.02;

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QDomElement ChildElementNoCase(const QDomElement &parent, const QString &name)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (SameText(e.tagName(), name))
            return e;
    return {};
}

QString AttributeNoCase(const QDomElement &element, const QString &name)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (SameText(attribute.name(), name))
            return attribute.value();
    }
    return {};
}

// The six theme elements of a theme list item or the user's file. The colour
// is "#" and hexadecimal blue-green-red; its first character is dropped
// whatever it is, and an unreadable value leaves the colour as it was.
void ReadThemeElements(const QDomElement &element, TThemeItem &theme)
{
    const auto text = [&](const QString &name) {
        return ChildElementNoCase(element, name).text().trimmed();
    };
    theme.ThemeName = text(ThemeNameTag);
    theme.PreviewImage = text(PreviewImageTag);
    theme.Style = text(StyleTag);
    const QString color = text(ColorTag);
    bool ok = false;
    const uint value = color.mid(1).toUInt(&ok, 16);
    if (color.size() > 1 && ok)
        theme.Color = static_cast<TColor>(value);
    theme.Background_Image = text(BackgroundImageTag);
    theme.Background_Repeat = text(BackgroundRepeatTag);
}

QString ColorText(TColor color)
{
    return QLatin1Char('#') +
           QString::number(static_cast<quint32>(color), 16).toUpper().rightJustified(6, u'0');
}

// Fades the last columns (or rows) of a straight-alpha picture: the alpha
// of the first is kept, each next one loses FadeStep more.
void FadeEdge(QImage &picture, bool columns)
{
    const int extent = columns ? picture.width() : picture.height();
    const int count = std::min(FadeLength, extent);
    double factor = 1.0;
    for (int i = extent - count; i < extent; ++i) {
        const int across = columns ? picture.height() : picture.width();
        for (int j = 0; j < across; ++j) {
            const int x = columns ? i : j;
            const int y = columns ? j : i;
            const QRgb p = picture.pixel(x, y);
            picture.setPixel(
                x, y, qRgba(qRed(p), qGreen(p), qBlue(p), static_cast<int>(qAlpha(p) * factor)));
        }
        if (factor >= FadeStep)
            factor -= FadeStep;
    }
}

QImage ScreenBitmap(const QSize &size, const QColor &fill)
{
    QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(fill);
    return bitmap;
}

void SetQuality(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A name for a copied background that does not clash with another file:
// the name itself when free or holding the same bytes, else "name_N.ext".
QString FreeBackgroundName(const QString &folder, const QString &source)
{
    const QFileInfo info(source);
    QFile sourceFile(source);
    if (!sourceFile.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(source, sourceFile.errorString()));
    const QByteArray bytes = sourceFile.readAll();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 0;; ++n) {
        const QString name =
            n == 0 ? info.fileName() : QStringLiteral("%1_%2%3").arg(base).arg(n).arg(suffix);
        QFile existing(QDir(folder).filePath(name));
        if (!existing.exists())
            return name;
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            return name;
    }
}

} // namespace

// ---- TThemeItem -------------------------------------------------------------

void TThemeItem::AssignTheme(const TThemeItem &source)
{
    ThemeName = source.ThemeName;
    PreviewImage = source.PreviewImage;
    Style = source.Style;
    Color = source.Color;
    Background_Image = source.Background_Image;
    Background_Repeat = source.Background_Repeat;
}

bool TThemeItem::IsRepeat() const
{
    return SameText(Background_Repeat, RepeatText);
}

QString TThemeItem::SkinFile(const QString &folder, const QString &name) const
{
    if (!FOwner || FOwner->SkinDir.isEmpty())
        return {};
    return SafeJoinPath(FOwner->SkinDir + folder, name);
}

QString TThemeItem::GetStyleFileName() const
{
    return UIGuarded(Site("TThemeItem.GetStyleFileName"),
                     [&] { return SkinFile(StyleFolder, Style); });
}

QString TThemeItem::GetPreviewImageFileName() const
{
    return UIGuarded(Site("TThemeItem.GetPreviewImageFileName"),
                     [&] { return SkinFile(PreviewFolder, PreviewImage); });
}

QString TThemeItem::GetBackgroundFileName() const
{
    return UIGuarded(Site("TThemeItem.GetBackgroundFileName"),
                     [&] { return SkinFile(BackgroundFolder, Background_Image); });
}

void TThemeItem::BuildBackground(QImage &bitmap, const QSize &size)
{
    bitmap = ScreenBitmap(size, ColorToQColor(Color));
    const QString fileName = GetBackgroundFileName();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    QImage picture = TSkinHelper::CreateBitmap(fileName);
    if (picture.isNull())
        return;
    QPainter painter(&bitmap);
    SetQuality(painter);
    if (IsRepeat()) {
        for (int y = 0; y < size.height(); y += picture.height())
            for (int x = 0; x < size.width(); x += picture.width())
                painter.drawImage(x, y, picture);
        return;
    }
    Color = TSkinHelper::GetImageAverageColor(picture, 0, 0, picture.width(), picture.height(),
                                              ColorSampleStep, ColorSampleStep);
    painter.fillRect(bitmap.rect(), ColorToQColor(Color));
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    FadeEdge(picture, true);
    FadeEdge(picture, false);
    painter.drawImage(0, 0, picture);
}

// ---- TSkinStyleFile ---------------------------------------------------------

bool TSkinStyleFile::LoadFile(const QString &fileName)
{
    return UIGuarded(Site("TSkinStyleFile.LoadFile"), [&] {
        FLoaded = false;
        if (fileName.isEmpty())
            throw Exception(QStringLiteral("No style file"));
        // Style files are plain; loading forgets the pictures of the file
        // before, so a name asked for again gives the new style's picture.
        if (!FDocument.LoadFile(fileName, QString()))
            return false;
        FFileName = fileName;
        FLoaded = true;
        return true;
    });
}

TBitmapPtr TSkinStyleFile::GetStyleImageByName(const QString &name)
{
    return FLoaded ? FDocument.GetImageByName(name) : nullptr;
}

qint32 TSkinStyleFile::GetStyleInt32ByName(const QString &name, qint32 defaultValue) const
{
    qint32 value = defaultValue;
    if (FLoaded)
        FDocument.GetInt32ByName(name, value, defaultValue);
    return value;
}

bool TSkinStyleFile::GetStyleStreamByName(const QString &name, QIODevice &stream) const
{
    return UIGuarded(Site("TSkinStyleFile.GetStyleStreamByName"),
                     [&] { return FLoaded && FDocument.GetStreamByName(name, stream); });
}

// ---- TSkinManager -----------------------------------------------------------

TSkinManager::TSkinManager() : CurrentTheme(this) {}

TSkinManager::~TSkinManager()
{
    for (TBackgroundState &state : FBackgrounds)
        BitmapRebuilt(state.File);
}

void TSkinManager::SetSkinDir(const QString &dir)
{
    SkinDir = dir;
    if (!SkinDir.isEmpty() && !SkinDir.endsWith(u'/') && !SkinDir.endsWith(u'\\'))
        SkinDir += u'/';
}

void TSkinManager::SetScreenSize(const QSize &size)
{
    FScreenSize = size;
}

QSize TSkinManager::ScreenSize() const
{
    if (FScreenSize.isValid())
        return FScreenSize;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(800, 600);
}

bool TSkinManager::Init(bool deferLater)
{
    ChooseUIFont();
    return InitThemes(deferLater);
}

bool TSkinManager::InitThemes(bool deferLater)
{
    FDeferLater = deferLater;
    const auto done = qScopeGuard([this] { FDeferLater = false; });
    return UIGuarded(Site("TSkinManager.Init"),
                     [&] { return LoadThemeList() && LoadCurrentTheme(); });
}

void TSkinManager::ChooseUIFont()
{
    UIGuarded(Site("TSkinManager.Init"), [&] {
        InstalledFonts = QFontDatabase::families();
        QStringList preferred;
        for (const QString &name : PreferredFontNames)
            if (!name.isEmpty())
                preferred << name;
        const QString font = ChooseUIFontName(preferred, InstalledFonts);
        if (InstalledFonts.contains(font, Qt::CaseInsensitive))
            UIFontName = font;
    });
}

bool TSkinManager::LoadThemeList()
{
    return UIGuarded(Site("TSkinManager.LoadThemeList"), [&] {
        Themes.clear();
        QDomDocument doc;
        if (!OptionsXml::LoadDocument(SkinDir + ThemesFile, doc))
            return false;
        const QDomElement root = doc.documentElement();
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (!SameText(e.tagName(), ItemTag))
                continue;
            UIGuarded(Site("TSkinManager.LoadThemeList"), [&] {
                auto theme = std::make_unique<TThemeItem>(this);
                theme->IsDefault = SameText(AttributeNoCase(e, IsDefaultAttribute).trimmed(),
                                            QStringLiteral("True"));
                ReadThemeElements(e, *theme);
                Themes.push_back(std::move(theme));
            });
        }
        return !Themes.empty();
    });
}

bool TSkinManager::LoadCurrentTheme()
{
    return UIGuarded(Site("TSkinManager.LoadCurrentTheme"), [&] {
        if (!UserThemeFile.isEmpty() && QFileInfo::exists(UserThemeFile)) {
            QDomDocument doc;
            OptionsXml::LoadDocument(UserThemeFile, doc);
            const QDomElement root = doc.documentElement();
            if (root.isNull())
                return false;
            ReadThemeElements(root, CurrentTheme);
            // The user's file names a style and a background; a missing
            // picture, or a name that is not a plain file name, gives the
            // default theme instead of a path outside the skin folder.
            const bool badStyle = CurrentTheme.GetStyleFileName().isEmpty();
            const bool badBackground = !CurrentTheme.Background_Image.isEmpty() &&
                                       !QFileInfo::exists(CurrentTheme.GetBackgroundFileName());
            if (badStyle || badBackground)
                if (const TThemeItem *theme = FindDefaultTheme())
                    CurrentTheme.AssignTheme(*theme);
        } else {
            const TThemeItem *theme = FindDefaultTheme();
            if (!theme)
                return false;
            CurrentTheme.AssignTheme(*theme);
        }
        LoadStyle();
        BuildAllBackgrounds();
        return true;
    });
}

void TSkinManager::SaveCurrentTheme()
{
    UIGuarded(Site("TSkinManager.SaveCurrentTheme"), [&] {
        const QString fileName = UserThemeFile.trimmed();
        if (fileName.isEmpty())
            return;
        QDomDocument doc = OptionsXml::NewDocument(UserThemeRoot);
        QDomElement root = doc.documentElement();
        OptionsXml::AddTextElement(root, ThemeNameTag, CurrentTheme.ThemeName);
        OptionsXml::AddTextElement(root, PreviewImageTag, CurrentTheme.PreviewImage);
        OptionsXml::AddTextElement(root, StyleTag, CurrentTheme.Style);
        OptionsXml::AddTextElement(root, ColorTag, ColorText(CurrentTheme.Color));
        OptionsXml::AddTextElement(root, BackgroundImageTag, CurrentTheme.Background_Image);
        OptionsXml::AddTextElement(root, BackgroundRepeatTag, CurrentTheme.Background_Repeat);
        OptionsXml::SaveDocument(doc, fileName);
    });
}

TThemeItem *TSkinManager::FindDefaultTheme()
{
    for (const auto &theme : Themes)
        if (theme->IsDefault)
            return theme.get();
    return Themes.empty() ? nullptr : Themes.front().get();
}

void TSkinManager::ChangeSkinTheme(const QString &themeName)
{
    UIGuarded(Site("TSkinManager.ChangeSkinTheme"), [&] {
        const auto found = std::find_if(Themes.begin(), Themes.end(), [&](const auto &theme) {
            return SameText(theme->ThemeName, themeName);
        });
        if (found == Themes.end())
            return;
        CurrentTheme.AssignTheme(**found);
        SaveCurrentTheme();
        LoadStyle();
        BuildAllBackgrounds();
        SendSkinMessage(WM_SKINCHANGETHEME);
    });
}

void TSkinManager::ChangeToDefaultTheme()
{
    UIGuarded(Site("TSkinManager.ChangeToDefaultTheme"), [&] {
        // The theme the program starts with, so logging out looks as a fresh
        // start does.
        const TThemeItem *theme = FindDefaultTheme();
        if (!theme)
            throw Exception(QStringLiteral("No theme is listed"));
        CurrentTheme.AssignTheme(*theme);
        LoadStyle();
        BuildAllBackgrounds();
        SendSkinMessage(WM_SKINCHANGETHEME);
    });
}

void TSkinManager::ChangeSkinColor(TColor color)
{
    UIGuarded(Site("TSkinManager.ChangeSkinColor"), [&] {
        CurrentTheme.ThemeName = CustomThemeName;
        CurrentTheme.Color = color;
        CurrentTheme.Background_Image.clear();
        CurrentTheme.Background_Repeat.clear();
        SaveCurrentTheme();
        BuildAllBackgrounds();
        SendSkinMessage(WM_SKINCHANGECOLOR);
    });
}

void TSkinManager::ChangeSkinBackground(const QString &fileName, bool repeat)
{
    UIGuarded(Site("TSkinManager.ChangeSkinBackground"), [&] {
        const QString source = fileName.trimmed();
        if (source.isEmpty() || !QFileInfo(source).isFile())
            return;
        const QString repeatText = repeat ? RepeatText : QString();
        const bool otherPicture = !SameText(CurrentTheme.GetBackgroundFileName(), source);
        if (!otherPicture && SameText(CurrentTheme.Background_Repeat, repeatText))
            return;
        QString name = CurrentTheme.Background_Image;
        if (otherPicture) {
            // A shipped background of the same name stays as it is.
            const QString folder = SkinDir + BackgroundFolder;
            if (!QDir().mkpath(folder))
                throw Exception(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
            name = FreeBackgroundName(folder, source);
            const QString target = QDir(folder).filePath(name);
            if (!QFileInfo::exists(target) && !QFile::copy(source, target))
                throw Exception(QStringLiteral("Cannot copy \"%1\" to \"%2\"").arg(source, target));
        }
        CurrentTheme.ThemeName = CustomThemeName;
        CurrentTheme.Background_Image = name;
        CurrentTheme.Background_Repeat = repeatText;
        SaveCurrentTheme();
        BuildAllBackgrounds();
        SendSkinMessage(WM_SKINCHANGEBACKGROUND);
    });
}

bool TSkinManager::RegisterSkinListener(QWidget *widget)
{
    return UIGuarded(Site("TSkinManager.RegisterSkinListener"), [&] {
        Listeners.removeIf([](const TSkinListenerItem &item) { return item.Handle.isNull(); });
        if (!widget || std::any_of(Listeners.cbegin(), Listeners.cend(),
                                   [&](const auto &item) { return item.Handle == widget; }))
            return false;
        Listeners.append({widget, WM_SKINCHANGETHEME, WM_SKINCHANGECOLOR, WM_SKINCHANGEBACKGROUND});
        return true;
    });
}

void TSkinManager::UnRegisterSkinListener(QWidget *widget)
{
    UIGuarded(Site("TSkinManager.UnRegisterSkinListener"), [&] {
        const auto found = std::find_if(Listeners.begin(), Listeners.end(),
                                        [&](const auto &item) { return item.Handle == widget; });
        if (found != Listeners.end())
            Listeners.erase(found);
    });
}

TBitmapPtr TSkinManager::GetStyleImageByName(const QString &name)
{
    try {
        return StyleFile.GetStyleImageByName(name);
    } catch (...) {
        DebugOutput::WriteLine(QStringLiteral("TSkinManager.GetStyleImageByName=") + name);
        ReportUIException(Site("TSkinManager.GetStyleImageByName"));
        return nullptr;
    }
}

qint32 TSkinManager::GetStyleInt32ByName(const QString &name, qint32 defaultValue)
{
    return UIGuarded(
        Site("TSkinManager.GetStyleInt32ByName"),
        [&] { return StyleFile.GetStyleInt32ByName(name, defaultValue); }, defaultValue);
}

void TSkinManager::BuildAllBackgrounds()
{
    for (TBackgroundState &state : FBackgrounds)
        state.Stale = true;
    // A picture placed once gives the theme the colour the normal background
    // is filled with, so the source is drawn at once then.
    if (!CurrentTheme.Background_Image.isEmpty() && !CurrentTheme.IsRepeat())
        EnsureBackground(bkSrc, {});
    FLaterPending = true;
    if (!FDeferLater)
        BuildLaterBackgrounds();
}

void TSkinManager::BuildLaterBackgrounds()
{
    if (std::exchange(FLaterPending, false))
        BuildTextColours();
}

void TSkinManager::BuildTextColours()
{
    EnsureBackground(bkMain, {});
    EnsureBackground(bkSub, {});
}

const QImage &TSkinManager::SrcBackgroundFor(const QSize &extent)
{
    return EnsureBackground(bkSrc, extent);
}

const QImage &TSkinManager::NormalBackgroundFor(const QSize &extent)
{
    return EnsureBackground(bkNormal, extent);
}

const QImage &TSkinManager::MainBackgroundFor(const QSize &extent)
{
    return EnsureBackground(bkMain, extent);
}

const QImage &TSkinManager::SubBackgroundFor(const QSize &extent)
{
    return EnsureBackground(bkSub, extent);
}

QImage &TSkinManager::Bitmap(TBackgroundKind kind)
{
    QImage *const bitmaps[bkCount] = {&SrcBackground, &NormalBackground, &MainBackground,
                                      &SubBackground};
    return *bitmaps[kind];
}

const QImage &TSkinManager::EnsureBackground(TBackgroundKind kind, const QSize &extent)
{
    TBackgroundState &state = FBackgrounds[kind];
    QImage &bitmap = Bitmap(kind);
    if (!state.Stale && !state.Built.isValid())
        return bitmap;
    // A background grows in steps, so a window dragged larger rebuilds it
    // now and then rather than at every paint; it covers its text colour's
    // area and keeps what it covered before.
    QSize wanted = extent.expandedTo(state.Built);
    if (kind == bkMain)
        wanted = wanted.expandedTo(MainTextArea.size());
    else if (kind == bkSub)
        wanted = wanted.expandedTo(SubTextArea.size());
    const auto step = [](int length) {
        return (std::max(length, 1) + BuildStep - 1) / BuildStep * BuildStep;
    };
    wanted = QSize(step(wanted.width()), step(wanted.height())).boundedTo(ScreenSize());
    if (!state.Stale && state.Built == wanted)
        return bitmap;
    state.Stale = false;
    state.Built = wanted;
    switch (kind) {
    case bkSrc:
        BuildSrcBackground(wanted);
        break;
    case bkNormal:
        BuildNormalBackground(wanted);
        break;
    case bkMain:
        BuildMainBackground(wanted);
        break;
    case bkSub:
        BuildSubBackground(wanted);
        break;
    case bkCount:
        break;
    }
    BitmapRebuilt(state.File);
    return bitmap;
}

void TSkinManager::BuildSrcBackground(const QSize &extent)
{
    UIGuarded(Site("TSkinManager.BuildSrcBackground"),
              [&] { CurrentTheme.BuildBackground(SrcBackground, extent); });
}

void TSkinManager::BuildNormalBackground(const QSize &extent)
{
    UIGuarded(Site("TSkinManager.BuildNormalBackground"), [&] {
        const QSize size = ScreenSize();
        NormalBackground = ScreenBitmap(extent, ColorToQColor(CurrentTheme.Color));
        if (const TBitmapPtr mask = GetStyleImageByName(NormalMaskName)) {
            QPainter painter(&NormalBackground);
            SetQuality(painter);
            painter.drawImage(
                QRect(0, NormalTitleHeight, size.width(), size.height() - NormalTitleHeight),
                *mask);
        }
    });
}

void TSkinManager::BuildMainBackground(const QSize &extent)
{
    UIGuarded(Site("TSkinManager.BuildMainBackground"), [&] {
        const QSize size = ScreenSize();
        const QImage &source = EnsureBackground(bkSrc, extent);
        MainBackground = ScreenBitmap(extent, Qt::black);
        {
            QPainter painter(&MainBackground);
            SetQuality(painter);
            painter.drawImage(0, 0, source);
            if (const TBitmapPtr mask = GetStyleImageByName(MainMaskName))
                painter.drawImage(
                    QRect(0, MainTopHeight, size.width(), size.height() - MainTopHeight), *mask);
        }
        MainTextColor = TSkinHelper::GetBestTextColor(
            MainBackground, MainTextArea.x(), MainTextArea.y(), MainTextArea.width(),
            MainTextArea.height(), ColorSampleStep, ColorSampleStep);
    });
}

void TSkinManager::BuildSubBackground(const QSize &extent)
{
    UIGuarded(Site("TSkinManager.BuildSubBackground"), [&] {
        const QSize size = ScreenSize();
        const TBitmapPtr mask = GetStyleImageByName(SubMaskName);
        const int maskHeight = mask ? mask->height() : 0;
        const QRect top =
            QRect(0, 0, size.width(), maskHeight + SubSourceRows) & QRect(QPoint(0, 0), extent);
        // The source keeps the main window's extent: a strip wider than it
        // (a chat window is wider than the main window) is drawn from the
        // theme on its own rather than growing the whole source to match.
        const QImage *source = &EnsureBackground(bkSrc, {});
        QImage strip;
        if (!top.isEmpty() && !QRect(QPoint(0, 0), source->size()).contains(top)) {
            CurrentTheme.BuildBackground(strip, top.size());
            source = &strip;
        }
        SubBackground = ScreenBitmap(extent, Qt::white);
        {
            QPainter painter(&SubBackground);
            SetQuality(painter);
            painter.drawImage(top, *source, top);
            if (mask)
                painter.drawImage(QRect(0, SubMaskTop, size.width(), maskHeight), *mask);
        }
        SubTextColor = TSkinHelper::GetBestTextColor(
            SubBackground, SubTextArea.x(), SubTextArea.y(), SubTextArea.width(),
            SubTextArea.height(), ColorSampleStep, ColorSampleStep);
    });
}

void TSkinManager::LoadStyle()
{
    StyleFile.LoadFile(CurrentTheme.GetStyleFileName());
}

void TSkinManager::SendSkinMessage(int message)
{
    // A copy: a window may unregister (or close) while it handles the event.
    const QList<TSkinListenerItem> listeners = Listeners;
    for (const TSkinListenerItem &item : listeners) {
        QWidget *widget = item.Handle.data();
        if (!widget)
            continue;
        // Updates stay off while the window reloads its pictures, so it
        // never shows half the old skin and half the new.
        const bool updates = widget->updatesEnabled();
        widget->setUpdatesEnabled(false);
        UIGuarded(Site("TSkinManager.SendSkinMessage"), [&] {
            TSkinEvent event{static_cast<QEvent::Type>(message)};
            QCoreApplication::sendEvent(widget, &event);
        });
        if (item.Handle)
            widget->setUpdatesEnabled(updates);
    }
}

void TSkinManager::BitmapRebuilt(TTempBitmapFile &file)
{
    if (!file.Name.isEmpty())
        QFile::remove(file.Name);
    file.Name.clear();
    file.Stale = true;
}

QString TSkinManager::TempBitmapFile(const QImage &bitmap, TTempBitmapFile &file)
{
    if (!file.Stale)
        return file.Name;
    UIGuarded(Site("TSkinManager.SaveTempBitmap"), [&] {
        const QString name =
            QDir(QDir::tempPath())
                .filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".bmp"));
        if (!bitmap.convertToFormat(QImage::Format_RGB32).save(name, "BMP"))
            throw Exception(QStringLiteral("Cannot write \"%1\"").arg(name));
        file.Name = name;
        file.Stale = false;
    });
    return file.Name;
}

QString TSkinManager::BackgroundFile(TBackgroundKind kind)
{
    return TempBitmapFile(EnsureBackground(kind, ScreenSize()), FBackgrounds[kind].File);
}

QString TSkinManager::SrcBackgroundFile()
{
    return BackgroundFile(bkSrc);
}

QString TSkinManager::NormalBackgroundFile()
{
    return BackgroundFile(bkNormal);
}

QString TSkinManager::MainBackgroundFile()
{
    return BackgroundFile(bkMain);
}

QString TSkinManager::SubBackgroundFile()
{
    return BackgroundFile(bkSub);
}

TSkinManager &SkinManager()
{
    static TSkinManager manager;
    return manager;
}
