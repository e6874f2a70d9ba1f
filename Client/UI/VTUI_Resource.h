#pragma once
// Unit VTUI_Resource: the built-in pictures, numbers and tables of the client,
// read from the package "Bin/Resource.dat" under the installation root, the
// pictures that the whole program shares, the built-in emotions, the pictures
// the HTML views load from files, and the desktop's icons of files.

#include "BTDOC20.h"
#include "VTUI_PackageOutline.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QFile;
class QIODevice;
class QTemporaryDir;

inline constexpr const char *VTUI_ResourceUnit = "VTUI_Resource";

// ---- Start-up settings, assigned by the main block before Init.

// The package's key text: its first 16 characters in the ANSI code page,
// zero-filled, are the AES-128 key; empty means a plain package. The default
// is the build's (the same value the package builder enciphers with).
extern QString ResourceFileKey;
QString DefaultResourceFileKey();
// The user-interface font families in order of preference.
extern std::array<QString, 3> PreferredFontNames;

// A decoded picture shared by every caller that asks for the same name.
using TBitmapPtr = std::shared_ptr<const QImage>;

// A picture from its file bytes, as 32-bit premultiplied ARGB whatever the
// stored format; a null image (reported) when the bytes are no picture. The
// stream is read from its start.
QImage CreateBitmap(QIODevice &stream);
QImage CreateBitmap(const QByteArray &bytes);

// The package: a command document whose Binary nodes hold picture files,
// Int32 nodes numbers and WideString nodes tables, found by backslash paths.
// An enciphered package stays open and deciphers each Binary value when it
// is asked for; one thread uses an object at a time.
class TResourceFile
{
public:
    TResourceFile();
    ~TResourceFile();

    // Reads the document, deciphered with keyText unless it is empty (the
    // first form takes ResourceFileKey). False (reported) on a missing,
    // damaged or wrongly keyed file.
    bool LoadFile(const QString &fileName);
    bool LoadFile(const QString &fileName, const QString &keyText);
    const QString &FileName() const { return FFileName; }

    // The picture of a Binary node, decoded once: asked again under any
    // letter case, the same object comes back. Null for a missing node or
    // bytes that are no picture (neither is cached).
    TBitmapPtr GetImageByName(const QString &name);
    // Every image of an icon file (or the one picture of another file) into
    // icon; false, and icon unchanged, for a missing node.
    bool GetImageByName(const QString &name, QIcon &icon);
    // The Int32 node's value; false and defaultValue when there is none.
    bool GetInt32ByName(const QString &name, qint32 &value, qint32 defaultValue) const;
    // The WideString node's text; false and defaultValue when there is none.
    bool GetStringByName(const QString &name, QString &value, const QString &defaultValue) const;
    // The Binary node's bytes; false (bytes emptied) when there is none.
    bool GetBytesByName(const QString &name, QByteArray &bytes) const;
    // Writes the Binary node's bytes at the stream's position and rewinds it.
    bool GetStreamByName(const QString &name, QIODevice &stream) const;

private:
    const TBTNode20 *FindNode(const QString &name, TBTNodeType20 type) const;

    TBTDOC20 FDocument;
    QString FFileName;
    QHash<QString, TBitmapPtr> FImageCache; // by lower-case name
    // The enciphered package's file, its key, and where the Binary values
    // left out of FDocument lie in it.
    std::unique_ptr<QFile> FFile;
    std::unique_ptr<TAESDecipherECB> FCipher;
    QHash<const TBTNode20 *, TDeferredValue> FDeferred;
};

struct TEmotionItem {
    QString Code;     // as listed, e.g. "[EM]smile[/EM]"
    QString Name;     // the bare code when the names table is short
    int Index = 0;    // position from 0; the chat input's picture id
    TBitmapPtr Image; // from the extracted file
    QString FileName; // the extracted GIF
};

// Files the HTML views load.
struct TWebBrowserImageFiles {
    QString WaitingImage;
    QString WaitingFile;
    QString Warning;
    QString ShakeWindow;
    QString StateOk;
    QString StateWarning;
};

enum TTrayIconIndex {
    tiOnline,
    tiLeave,
    tiBusy,
    tiQuiet,
    tiHide,
    tiOffline,
    tiSystemMessage,
    tiGroupMessage,
    tiRoomMessage,
};

class TResourceManager
{
public:
    TResourceManager();
    ~TResourceManager(); // deletes the temporary icon files
    TResourceManager(const TResourceManager &) = delete;
    TResourceManager &operator=(const TResourceManager &) = delete;

    // Opens <root>Bin/Resource.dat, loads the shared pictures, extracts the
    // emotions and the HTML views' pictures. False (reported) when the
    // package cannot be opened or a picture folder not made; the program
    // cannot start then. With deferLater the emotions, the HTML views'
    // pictures and the shared pictures the login window does not show wait
    // for LoadLaterResources; their folders are made all the same.
    bool Init(bool deferLater = false);
    // Does what Init(true) left for later; nothing when nothing waits.
    void LoadLaterResources();

    TBitmapPtr GetImageByName(const QString &name) { return ResourceFile.GetImageByName(name); }
    bool GetImageByName(const QString &name, QIcon &icon)
    {
        return ResourceFile.GetImageByName(name, icon);
    }
    bool GetInt32ByName(const QString &name, qint32 &value, qint32 defaultValue) const
    {
        return ResourceFile.GetInt32ByName(name, value, defaultValue);
    }

    // The desktop's icon of an existing file or folder, else of the type the
    // name's extension names; never null (a generic icon at worst). Touches
    // no file.
    QIcon GetSystemIcon(const QString &path);
    // An .ico file of the icon of fileName's type, one per extension (exact,
    // lower-cased; none is a type of its own), made on first use in a private
    // folder of this process and deleted with the manager. Empty on failure.
    QString GetSystemIconFile(const QString &fileName);

    TResourceFile ResourceFile;
    std::array<QIcon, 9> TrayIcons;               // by TTrayIconIndex
    std::array<TBitmapPtr, 6> StatusImages;       // Online .. Offline
    std::array<TBitmapPtr, 3> MobileOnlineImages; // small, large, super
    TBitmapPtr SystemMessageImage;
    // man small, small grey, large, large grey, super, super grey, then women.
    std::array<TBitmapPtr, 12> DefaultFaces;
    std::array<TBitmapPtr, 2> DefaultPhotos; // man, women
    std::array<TBitmapPtr, 3> GroupImages;   // small, large, super
    std::array<TBitmapPtr, 3> RoomImages;
    std::array<TBitmapPtr, 2> WebAppImages; // small, large
    std::vector<TEmotionItem> Emotions;
    TWebBrowserImageFiles WebBrowserImageFiles;
    QStringList TempIconFiles;

private:
    // The message tray icons and the small faces, which the toolkit's
    // services take at start; the rest of the shared pictures.
    void LoadStartPictures();
    void LoadLaterPictures();
    void LoadEmotions(const QString &root);
    void ExtractWebBrowserImages(const QString &root);
    // The installation root Init(true) left the emotions and the HTML views'
    // pictures to be extracted under; empty when nothing waits.
    QString FLaterRoot;
    // Writes a Binary node to a file unless the file already holds exactly
    // its bytes. False when the node is missing or the file not written.
    bool ExtractNode(const QString &name, const QString &fileName) const;
    // The icon of a type, looked up once per extension.
    QIcon TypeIcon(const QString &safeSuffix);

    QHash<QString, QIcon> SystemIconCache;   // by safe lower-case extension
    QHash<QString, QString> FIconFileByType; // the same key -> .ico file
    std::unique_ptr<QTemporaryDir> FIconFolder;
};

// The one resource manager of the program, freed with the application object.
TResourceManager &ResourceManager();
