#include "VTUI_Resource.h"

#include "AES.h"
#include "VTCore_Common.h"
#include "VTException.h"
#include "VTUI_CommaText.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_SystemIcons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>
#include <utility>

#ifndef VT_RESOURCE_FILE_KEY
#error "VT_RESOURCE_FILE_KEY comes from the build"
#endif

QString ResourceFileKey = DefaultResourceFileKey();
// The desktop's usual Chinese faces, then the one this system's setup installs.
std::array<QString, 3> PreferredFontNames = {QStringLiteral("微软雅黑"), QStringLiteral("宋体"),
                                             QStringLiteral("Noto Sans CJK SC")};

QString DefaultResourceFileKey()
{
    return QStringLiteral(VT_RESOURCE_FILE_KEY);
}

namespace
{

TUISite Site(const char *method, const char *extra = "")
{
    return {VTUI_ResourceUnit, method, extra};
}

const QString PackageFile = QStringLiteral("Bin/Resource.dat");
const QString EmotionsFolder = QStringLiteral("Images/Emotions/");
const QString WebBrowserFolder = QStringLiteral("Images/WebBrowser/");
const QString LoadingFolder = QStringLiteral("Images/Loading/");
const QString EmotionCodes = QStringLiteral("BaseChatForm\\Emotions\\Codes");
const QString EmotionNames = QStringLiteral("BaseChatForm\\Emotions\\Names");
const QString EmotionNodePrefix = QStringLiteral("BaseChatForm\\Emotions\\");

const char *const TrayIconNodes[] = {
    "TrayIcon\\Online.ico",        "TrayIcon\\Leave.ico",        "TrayIcon\\Busy.ico",
    "TrayIcon\\Quiet.ico",         "TrayIcon\\Hide.ico",         "TrayIcon\\Offline.ico",
    "TrayIcon\\SystemMessage.ico", "TrayIcon\\GroupMessage.ico", "TrayIcon\\RoomMessage.ico",
};
const char *const StatusImageNodes[] = {
    "LoginStatus\\png\\Online.png", "LoginStatus\\png\\Leave.png", "LoginStatus\\png\\Busy.png",
    "LoginStatus\\png\\Quiet.png",  "LoginStatus\\png\\Hide.png",  "LoginStatus\\png\\Offline.png",
};
const char *const MobileOnlineNodes[] = {
    "LoginStatus\\ico\\MobileOnline_Small.ico",
    "LoginStatus\\ico\\MobileOnline_Large.ico",
    "LoginStatus\\ico\\MobileOnline_Super.ico",
};
const char *const DefaultFaceNodes[] = {
    "DefaultFaces\\man_small.png",   "DefaultFaces\\man_small_gray.png",
    "DefaultFaces\\man_large.png",   "DefaultFaces\\man_large_gray.png",
    "DefaultFaces\\man_super.png",   "DefaultFaces\\man_super_gray.png",
    "DefaultFaces\\women_small.png", "DefaultFaces\\women_small_gray.png",
    "DefaultFaces\\women_large.png", "DefaultFaces\\women_large_gray.png",
    "DefaultFaces\\women_super.png", "DefaultFaces\\women_super_gray.png",
};
// The pictures the toolkit's services take at start: the small faces, plain
// and grey, of either sex, and the message tray icons.
bool IsSmallFace(size_t index)
{
    return index % 6 < 2;
}
bool IsMessageTrayIcon(size_t index)
{
    return index >= tiSystemMessage;
}
const char *const DefaultPhotoNodes[] = {"DefaultPhotos\\man.png", "DefaultPhotos\\women.png"};
const char *const GroupImageNodes[] = {
    "GroupImages\\group_small.png", "GroupImages\\group_large.png", "GroupImages\\group_super.png"};
const char *const RoomImageNodes[] = {"RoomImages\\room_small.png", "RoomImages\\room_large.png",
                                      "RoomImages\\room_super.png"};
const char *const WebAppImageNodes[] = {"WebAppImages\\webapp_small.png",
                                        "WebAppImages\\webapp_large.png"};

template <size_t N>
void LoadImages(TResourceFile &file, std::array<TBitmapPtr, N> &images,
                const char *const (&nodes)[N])
{
    for (size_t i = 0; i < N; ++i)
        images[i] = file.GetImageByName(QString::fromLatin1(nodes[i]));
}

// The folder under the installation root, made with its parents.
QString AppFolder(const QString &root, const QString &relative)
{
    const QString folder = root + relative;
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
    return folder;
}

QString BareEmotionCode(const QString &code)
{
    static const QRegularExpression tags(QStringLiteral("\\[/?EM\\]"),
                                         QRegularExpression::CaseInsensitiveOption);
    return QString(code).remove(tags);
}

// The picture format the bytes open with, for the formats the packages and
// skins hold; empty for others, which the reader then probes for. Naming it
// spares asking every installed reader about every picture.
QByteArray SniffFormat(QIODevice &stream)
{
    const QByteArray head = stream.peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (head.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    if (head.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return QByteArrayLiteral("ico");
    if (head.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    return {};
}

// Points the reader at the format its device's first bytes name, if any.
void UseSniffedFormat(QImageReader &reader)
{
    const QByteArray format = SniffFormat(*reader.device());
    if (format.isEmpty())
        return;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

QImage FirstImage(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.first()).toImage();
}

} // namespace

// ---- Pictures ------------------------------------------------------------

QImage CreateBitmap(QIODevice &stream)
{
    return UIGuarded(Site("CreateBitmap(AStream: TStream)"), [&] {
        if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
            throw Exception(stream.errorString());
        if (stream.size() == 0)
            return QImage();
        stream.seek(0);
        QImageReader reader(&stream);
        UseSniffedFormat(reader);
        QImage image = reader.read();
        if (image.isNull())
            throw Exception(reader.errorString());
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
}

QImage CreateBitmap(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return CreateBitmap(buffer);
}

// ---- TResourceFile ---------------------------------------------------------

namespace
{

// The nodes of the outline's deferred records: the document holds its
// records as nodes in the same pre-order.
QHash<const TBTNode20 *, TDeferredValue>
MapDeferredValues(const TBTDOC20 &document, const std::vector<TDeferredValue> &values)
{
    QHash<const TBTNode20 *, TDeferredValue> map;
    map.reserve(qsizetype(values.size()));
    std::vector<const TBTNode20 *> stack{document.TopNode()};
    qint64 record = 0;
    for (size_t next = 0; next < values.size() && !stack.empty(); ++record) {
        const TBTNode20 *node = stack.back();
        stack.pop_back();
        if (values[next].Record == record)
            map.insert(node, values[next++]);
        const TBTNodeList20 children = node->ChildNodes();
        for (int i = children.Count(); i-- > 0;)
            stack.push_back(children[i]);
    }
    return map;
}

} // namespace

TResourceFile::TResourceFile() = default;
TResourceFile::~TResourceFile() = default;

bool TResourceFile::LoadFile(const QString &fileName)
{
    return LoadFile(fileName, ResourceFileKey);
}

bool TResourceFile::LoadFile(const QString &fileName, const QString &keyText)
{
    return UIGuarded(Site("TResourceFile.LoadFile"), [&] {
        FImageCache.clear();
        FDeferred.clear();
        FCipher.reset();
        FFile.reset();
        FDocument.Clear();
        auto file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw Exception(
                QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file->errorString()));
        if (keyText.isEmpty()) {
            FDocument.LoadFromStream(*file);
        } else {
            const TAESKey128 key = KeyFromKeyText(keyText);
            const TPackageOutline outline = ReadPackageOutline(*file, key);
            FDocument.LoadFromBytes(outline.Document);
            FDeferred = MapDeferredValues(FDocument, outline.Deferred);
            FCipher = std::make_unique<TAESDecipherECB>(key);
            FFile = std::move(file);
        }
        FFileName = fileName;
        return true;
    });
}

const TBTNode20 *TResourceFile::FindNode(const QString &name, TBTNodeType20 type) const
{
    const TBTNode20 *node = FDocument.FindNodeByPath(name);
    return node && node->NodeType() == type ? node : nullptr;
}

TBitmapPtr TResourceFile::GetImageByName(const QString &name)
{
    return UIGuarded(Site("TResourceFile.GetImageByName", "IGPBitmap"), [&]() -> TBitmapPtr {
        const QString key = name.toLower();
        if (const auto cached = FImageCache.constFind(key); cached != FImageCache.constEnd())
            return *cached;
        QByteArray bytes;
        if (!GetBytesByName(name, bytes))
            return nullptr;
        QImage image = CreateBitmap(bytes);
        if (image.isNull())
            return nullptr;
        auto shared = std::make_shared<const QImage>(std::move(image));
        FImageCache.insert(key, shared);
        return shared;
    });
}

bool TResourceFile::GetImageByName(const QString &name, QIcon &icon)
{
    return UIGuarded(Site("TResourceFile.GetImageByName", "TGraphic"), [&] {
        QByteArray bytes;
        if (!GetBytesByName(name, bytes))
            return false;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        UseSniffedFormat(reader);
        QIcon loaded;
        QImage image;
        while (reader.read(&image)) {
            loaded.addPixmap(QPixmap::fromImage(image));
            if (!reader.jumpToNextImage())
                break;
        }
        if (loaded.isNull())
            throw Exception(QStringLiteral("\"%1\" holds no picture").arg(name));
        icon = loaded;
        return true;
    });
}

bool TResourceFile::GetInt32ByName(const QString &name, qint32 &value, qint32 defaultValue) const
{
    value = defaultValue;
    return UIGuarded(Site("TResourceFile.GetInt32ByName"), [&] {
        if (!FindNode(name, nt20_Int32))
            return false;
        value = FDocument.ReadInt32(name, defaultValue);
        return true;
    });
}

bool TResourceFile::GetStringByName(const QString &name, QString &value,
                                    const QString &defaultValue) const
{
    value = defaultValue;
    return UIGuarded(Site("TResourceFile.GetStringByName"), [&] {
        if (!FindNode(name, nt20_WideString))
            return false;
        value = FDocument.ReadString(name, defaultValue);
        return true;
    });
}

bool TResourceFile::GetBytesByName(const QString &name, QByteArray &bytes) const
{
    bytes.clear();
    return UIGuarded(Site("TResourceFile.GetBytesByName"), [&] {
        const TBTNode20 *node = FindNode(name, nt20_Binary);
        if (!node)
            return false;
        if (const auto deferred = FDeferred.constFind(node); deferred != FDeferred.constEnd())
            bytes = ReadDeferredValue(*FFile, *FCipher, *deferred);
        else
            bytes = FDocument.ReadBytes(name);
        return true;
    });
}

bool TResourceFile::GetStreamByName(const QString &name, QIODevice &stream) const
{
    return UIGuarded(Site("TResourceFile.GetStreamByName"), [&] {
        QByteArray bytes;
        if (!GetBytesByName(name, bytes))
            return false;
        if (stream.write(bytes) != bytes.size())
            throw Exception(QStringLiteral("Stream write error"));
        stream.seek(0);
        return true;
    });
}

// ---- TResourceManager ------------------------------------------------------

TResourceManager::TResourceManager() = default;

TResourceManager::~TResourceManager()
{
    for (const QString &fileName : std::as_const(TempIconFiles))
        QFile::remove(fileName);
}

bool TResourceManager::Init(bool deferLater)
{
    return UIGuarded(Site("TResourceManager.Init"), [&] {
        FLaterRoot.clear();
        const QString root = GetAppRoot();
        if (!ResourceFile.LoadFile(root + PackageFile))
            return false;
        LoadStartPictures();
        if (deferLater) {
            for (const QString &folder : {EmotionsFolder, WebBrowserFolder, LoadingFolder})
                AppFolder(root, folder);
            FLaterRoot = root;
            return true;
        }
        LoadLaterPictures();
        LoadEmotions(root);
        ExtractWebBrowserImages(root);
        return true;
    });
}

void TResourceManager::LoadLaterResources()
{
    const QString root = std::exchange(FLaterRoot, QString());
    if (root.isEmpty())
        return;
    UIGuarded(Site("TResourceManager.Init"), [&] {
        LoadLaterPictures();
        LoadEmotions(root);
        ExtractWebBrowserImages(root);
    });
}

void TResourceManager::LoadStartPictures()
{
    for (size_t i = 0; i < TrayIcons.size(); ++i)
        if (IsMessageTrayIcon(i))
            ResourceFile.GetImageByName(QString::fromLatin1(TrayIconNodes[i]), TrayIcons[i]);
    const QImage systemMessage = FirstImage(TrayIcons[tiSystemMessage]);
    SystemMessageImage = systemMessage.isNull()
                             ? nullptr
                             : std::make_shared<const QImage>(systemMessage.convertToFormat(
                                   QImage::Format_ARGB32_Premultiplied));
    for (size_t i = 0; i < DefaultFaces.size(); ++i)
        if (IsSmallFace(i))
            DefaultFaces[i] = ResourceFile.GetImageByName(QString::fromLatin1(DefaultFaceNodes[i]));
}

void TResourceManager::LoadLaterPictures()
{
    for (size_t i = 0; i < TrayIcons.size(); ++i)
        if (!IsMessageTrayIcon(i))
            ResourceFile.GetImageByName(QString::fromLatin1(TrayIconNodes[i]), TrayIcons[i]);
    LoadImages(ResourceFile, StatusImages, StatusImageNodes);
    LoadImages(ResourceFile, MobileOnlineImages, MobileOnlineNodes);
    for (size_t i = 0; i < DefaultFaces.size(); ++i)
        if (!IsSmallFace(i))
            DefaultFaces[i] = ResourceFile.GetImageByName(QString::fromLatin1(DefaultFaceNodes[i]));
    LoadImages(ResourceFile, DefaultPhotos, DefaultPhotoNodes);
    LoadImages(ResourceFile, GroupImages, GroupImageNodes);
    LoadImages(ResourceFile, RoomImages, RoomImageNodes);
    LoadImages(ResourceFile, WebAppImages, WebAppImageNodes);
}

void TResourceManager::LoadEmotions(const QString &root)
{
    const QString folder = AppFolder(root, EmotionsFolder);
    QString text;
    ResourceFile.GetStringByName(EmotionCodes, text, QString());
    const QStringList codes = SplitCommaText(text);
    ResourceFile.GetStringByName(EmotionNames, text, QString());
    const QStringList names = SplitCommaText(text);
    Emotions.clear();
    Emotions.reserve(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        TEmotionItem &item = Emotions.emplace_back();
        item.Code = codes[i];
        item.Index = static_cast<int>(i);
        UIGuarded(Site("TResourceManager.Init"), [&] {
            const QString bare = BareEmotionCode(item.Code);
            // A names table shorter than the codes must not stop the start.
            item.Name = i < names.size() ? names[i] : bare;
            // A code that is no plain file name gets no file.
            item.FileName = SafeJoinPath(folder, bare + QStringLiteral(".gif"));
            if (item.FileName.isEmpty())
                throw Exception(QStringLiteral("Emotion code \"%1\" is no file name").arg(bare));
            ExtractNode(EmotionNodePrefix + bare + QStringLiteral(".gif"), item.FileName);
            QFile file(item.FileName);
            const QImage image = CreateBitmap(file);
            if (!image.isNull())
                item.Image = std::make_shared<const QImage>(image);
        });
    }
}

void TResourceManager::ExtractWebBrowserImages(const QString &root)
{
    const QString folder = AppFolder(root, WebBrowserFolder);
    const struct {
        const char *Node;
        const char *File;
        QString TWebBrowserImageFiles::*Field;
    } pictures[] = {
        {"BaseChatForm\\ChatBox\\Waiting_Image.gif", "Waiting_Image.gif",
         &TWebBrowserImageFiles::WaitingImage},
        {"BaseChatForm\\ChatBox\\Waiting_File.gif", "Waiting_File.gif",
         &TWebBrowserImageFiles::WaitingFile},
        {"BaseChatForm\\ChatBox\\Warning.gif", "Warning.gif", &TWebBrowserImageFiles::Warning},
        {"BaseChatForm\\ChatBox\\state_ok.gif", "state_ok.gif", &TWebBrowserImageFiles::StateOk},
        {"BaseChatForm\\ChatBox\\state_warning.gif", "state_warning.gif",
         &TWebBrowserImageFiles::StateWarning},
        {"BaseChatForm\\InputToolBar\\ShakeWindow.ico", "ShakeWindow.ico",
         &TWebBrowserImageFiles::ShakeWindow},
    };
    for (const auto &picture : pictures) {
        const QString fileName = folder + QLatin1String(picture.File);
        ExtractNode(QLatin1String(picture.Node), fileName);
        WebBrowserImageFiles.*picture.Field = fileName;
    }
    ExtractNode(QStringLiteral("WebBrowser\\Loading.gif"), folder + QStringLiteral("Loading.gif"));
    ExtractNode(QStringLiteral("LoginForm\\loading.gif"),
                AppFolder(root, LoadingFolder) + QStringLiteral("loading.gif"));
}

bool TResourceManager::ExtractNode(const QString &name, const QString &fileName) const
{
    return UIGuarded(Site("TResourceManager.Init"), [&] {
        QByteArray bytes;
        if (!ResourceFile.GetBytesByName(name, bytes))
            return false;
        // A file from an older package is replaced; an equal one is left alone.
        QFile existing(fileName);
        if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() &&
            existing.readAll() == bytes)
            return true;
        existing.close();
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Exception(
                QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
        return true;
    });
}

// ---- Icons -----------------------------------------------------------------

QIcon TResourceManager::GetSystemIcon(const QString &path)
{
    const QIcon icon = UIGuarded(Site("TResourceManager.GetSystemIcon"), [&] {
        const QIcon existing = ExistingPathIcon(path);
        return existing.isNull() ? TypeIcon(SafeIconSuffix(path)) : existing;
    });
    return icon.isNull() ? FileTypeIcon(QString()) : icon;
}

QIcon TResourceManager::TypeIcon(const QString &safeSuffix)
{
    auto cached = SystemIconCache.constFind(safeSuffix);
    if (cached == SystemIconCache.constEnd())
        cached = SystemIconCache.insert(safeSuffix, FileTypeIcon(safeSuffix));
    return *cached;
}

QString TResourceManager::GetSystemIconFile(const QString &fileName)
{
    return UIGuarded(Site("TResourceManager.GetSystemIconFile"), [&] {
        const QString suffix = SafeIconSuffix(fileName);
        if (const auto made = FIconFileByType.constFind(suffix); made != FIconFileByType.constEnd())
            return *made;
        if (!FIconFolder) {
            // A folder of this process only (mode 0700, name not guessable).
            auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                          QStringLiteral("/Tolvar-icons-XXXXXX"));
            if (!folder->isValid())
                throw Exception(folder->errorString());
            FIconFolder = std::move(folder);
        }
        QString name = QUuid::createUuid().toString(QUuid::WithBraces);
        if (!suffix.isEmpty())
            name += u'.' + suffix;
        const QString path = FIconFolder->filePath(name + QStringLiteral(".ico"));
        QImageWriter writer(path, "ico");
        if (!writer.write(TypeIcon(suffix).pixmap(32, 32).toImage()))
            throw Exception(
                QStringLiteral("Cannot write icon \"%1\". %2").arg(path, writer.errorString()));
        TempIconFiles << path;
        FIconFileByType.insert(suffix, path);
        return path;
    });
}

// ---- The global manager ------------------------------------------------------

namespace
{

std::unique_ptr<TResourceManager> gResourceManager;

void FreeResourceManager()
{
    gResourceManager.reset();
}

} // namespace

TResourceManager &ResourceManager()
{
    if (!gResourceManager) {
        gResourceManager = std::make_unique<TResourceManager>();
        // Icons and pixmaps must go before the application object does.
        if (QCoreApplication::instance())
            qAddPostRoutine(FreeResourceManager);
    }
    return *gResourceManager;
}
