#pragma once
// Unit VTUI_Forms, the skin manager: the theme list of the skin folder
// ("Themes.xml"), the user's chosen theme ("UserTheme.xml"), the style file
// of the current theme (pictures and numbers by backslash path), and the
// four backgrounds every skinned window copies from. A change
// of theme, colour or background is saved, the backgrounds are rebuilt and
// every registered window gets one skin event (VTUI_SkinEvents.h).
// Main thread only.

#include "VTUI_Color.h"
#include "VTUI_Resource.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class QWidget;
class TSkinManager;

// ---- Interface font and colours, read by every skinned form and control.
extern QString UIFontName; // "Tahoma" until the manager picks an installed one
extern int UIFontSize;     // 12
inline constexpr TColor UIFontColor = clBlack;
inline constexpr TColor UILinkColor = 0xC07100;
inline constexpr TColor UIGrayColor = 0x7F7F7F;

// Held around the open, find and close procedures of every window registry
// (re-entrant: an open may find first).
QRecursiveMutex &FormListLock();

// One theme as "Themes.xml" and "UserTheme.xml" list it.
class TThemeItem
{
public:
    explicit TThemeItem(const TSkinManager *owner = nullptr) : FOwner(owner) {}

    bool IsDefault = false;
    QString ThemeName;
    QString PreviewImage; // file name under "Preview/"
    QString Style;        // file name under "Style/"
    TColor Color = clBlack;
    QString Background_Image;  // file name under "Background/"; empty: plain colour
    QString Background_Repeat; // "Repeat" (any case) tiles the picture

    // Copies the six theme fields (never IsDefault).
    void AssignTheme(const TThemeItem &source);
    bool IsRepeat() const;

    // Paths under the owner's skin folder; empty when the stored name is not
    // a plain file name (the user's file is not trusted to name paths).
    QString GetStyleFileName() const;
    QString GetPreviewImageFileName() const;
    QString GetBackgroundFileName() const;

    // Draws the source background at size: the colour, the picture tiled or
    // placed once with its right and bottom edges faded (a placed picture
    // makes Color its average colour).
    void BuildBackground(QImage &bitmap, const QSize &size);

private:
    QString SkinFile(const QString &folder, const QString &name) const;

    const TSkinManager *FOwner;
};

// A window that hears of skin changes.
struct TSkinListenerItem {
    QPointer<QWidget> Handle;
    int ThemeMessage;      // WM_SKINCHANGETHEME
    int ColorMessage;      // WM_SKINCHANGECOLOR
    int BackgroundMessage; // WM_SKINCHANGEBACKGROUND
};

// The style file of a theme: a plain command document of pictures (Binary
// nodes of PNG bytes) and numbers (Int32 nodes).
class TSkinStyleFile
{
public:
    // Loads the document; pictures of an earlier file are forgotten. False
    // (reported) when the file cannot be read.
    bool LoadFile(const QString &fileName);
    const QString &FileName() const { return FFileName; }
    bool Loaded() const { return FLoaded; }

    // The picture of a node, decoded once per file; null when missing.
    TBitmapPtr GetStyleImageByName(const QString &name);
    qint32 GetStyleInt32ByName(const QString &name, qint32 defaultValue) const;
    // Writes the node's bytes into stream; false when the node is missing.
    bool GetStyleStreamByName(const QString &name, QIODevice &stream) const;

private:
    TResourceFile FDocument;
    QString FFileName;
    bool FLoaded = false;
};

class TSkinManager
{
public:
    TSkinManager();
    ~TSkinManager(); // deletes the temporary background files
    TSkinManager(const TSkinManager &) = delete;
    TSkinManager &operator=(const TSkinManager &) = delete;

    // The skin folder; a trailing separator is added.
    void SetSkinDir(const QString &dir);
    // The size of the backgrounds; the primary screen's until set.
    void SetScreenSize(const QSize &size);
    QSize ScreenSize() const;

    // Picks the interface font, reads the theme list and applies the
    // default theme; false when there is no theme (the program cannot run).
    // With deferLater the main and conversation text colours wait for
    // BuildLaterBackgrounds: the login window shows neither.
    bool Init(bool deferLater = false);
    // The two halves of Init, for a start that reads the installed fonts on
    // a worker: the themes first, the font once the fonts are in (before the
    // first window).
    bool InitThemes(bool deferLater = false);
    void ChooseUIFont();
    bool LoadThemeList();
    // Applies the user's theme file, or the default theme without one.
    bool LoadCurrentTheme();
    // Writes the current theme to UserThemeFile (nothing while it is blank).
    void SaveCurrentTheme();
    // The first theme marked default, else the first theme; nullptr if none.
    TThemeItem *FindDefaultTheme();

    // The four changes: each rebuilds the backgrounds and sends its event
    // to every listener (all but the default-theme change save first).
    void ChangeSkinTheme(const QString &themeName);
    void ChangeToDefaultTheme();
    void ChangeSkinColor(TColor color);
    void ChangeSkinBackground(const QString &fileName, bool repeat);

    // Adds widget unless it listens already; true when added.
    bool RegisterSkinListener(QWidget *widget);
    void UnRegisterSkinListener(QWidget *widget);

    TBitmapPtr GetStyleImageByName(const QString &name);
    qint32 GetStyleInt32ByName(const QString &name, qint32 defaultValue);

    // Marks the four backgrounds for rebuilding and works out the text
    // colours (and a placed picture's theme colour) at once, unless Init(true)
    // defers them to BuildLaterBackgrounds.
    void BuildAllBackgrounds();
    // Does what Init(true) left for later; nothing when nothing waits.
    void BuildLaterBackgrounds();

    // Each background is the top left of a screen-sized picture, built only
    // as far as the windows drawing it reach: these give it covering at
    // least extent (at most the screen), built or grown first when it does
    // not. A picture no build made (assigned) is given as it is.
    const QImage &SrcBackgroundFor(const QSize &extent);
    const QImage &NormalBackgroundFor(const QSize &extent);
    const QImage &MainBackgroundFor(const QSize &extent);
    const QImage &SubBackgroundFor(const QSize &extent);

    QString SkinDir; // with a trailing separator
    QList<TSkinListenerItem> Listeners;
    std::vector<std::unique_ptr<TThemeItem>> Themes; // as listed
    TThemeItem CurrentTheme;
    QString UserThemeFile;
    TSkinStyleFile StyleFile;
    QImage SrcBackground;
    QImage NormalBackground;
    QImage MainBackground;
    QImage SubBackground;
    // The temporary BMP file of each bitmap at the whole screen's size;
    // empty before the first build. Written when first asked for after each
    // build: most runs never ask, and four screen-sized files cost a start
    // more than all the rest of the skin.
    QString SrcBackgroundFile();
    QString NormalBackgroundFile();
    QString MainBackgroundFile();
    QString SubBackgroundFile();
    TColor MainTextColor = clBlack;
    TColor SubTextColor = clBlack;
    QStringList InstalledFonts;

private:
    enum TBackgroundKind { bkSrc, bkNormal, bkMain, bkSub, bkCount };
    // A bitmap's temporary file: its name once written, and whether the
    // bitmap was built again since.
    struct TTempBitmapFile {
        QString Name;
        bool Stale = false;
    };
    struct TBackgroundState {
        QSize Built;        // the extent last built; invalid before the first
        bool Stale = false; // the skin changed since
        TTempBitmapFile File;
    };

    void LoadStyle();
    void SendSkinMessage(int message);
    QImage &Bitmap(TBackgroundKind kind);
    const QImage &EnsureBackground(TBackgroundKind kind, const QSize &extent);
    void BuildSrcBackground(const QSize &extent);
    void BuildNormalBackground(const QSize &extent);
    void BuildMainBackground(const QSize &extent);
    void BuildSubBackground(const QSize &extent);
    // The main and conversation backgrounds as far as their text colours
    // are read from.
    void BuildTextColours();
    // The bitmap was built: the file written before goes.
    static void BitmapRebuilt(TTempBitmapFile &file);
    // Saves bitmap as a new temporary BMP when it changed since the last
    // save; the file's name, empty when it could not be written.
    QString TempBitmapFile(const QImage &bitmap, TTempBitmapFile &file);
    QString BackgroundFile(TBackgroundKind kind);

    TBackgroundState FBackgrounds[bkCount];
    bool FDeferLater = false;   // Init(true) is running
    bool FLaterPending = false; // the text colours wait

    QSize FScreenSize;
};

// The one skin manager of the program.
TSkinManager &SkinManager();
