#pragma once
// What the engine and the managers use of the skinned toolkit: the font text,
// the user-interface font chosen at start, the user's theme file, the default
// face pictures, the message icons and the image loader. The core reaches
// them through one interface; a plain implementation serves until the real
// toolkit (which needs a display) installs its own.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <mutex>

// "\"Face\", 9, [Bold|Italic|Underline|Strikeout]" and, with withColor,
// ", [BBGGRR]": color is a Windows colour value (0x00BBGGRR), so its blue
// component comes first; a system colour (0xFF0000nn) keeps all 8 digits.
QString FontToString(const QFont &font, bool withColor, quint32 color = 0);

// The plain 16 x 16 page (or folder) glyph that stands for a file icon when
// nothing better is known.
QImage GenericSystemIcon(bool folder);

// The first preferred name that is installed (case ignored), else "Tahoma".
QString ChooseUIFontName(const QStringList &preferred, const QStringList &installed);

// The theme in use, as the user's theme file keeps it.
struct TCurrentTheme {
    QString ThemeName;
    QString PreviewImage;
    QString Style;
    quint32 Color = 0;        // Windows colour value
    QString Background_Image; // path of the background picture
    bool Background_Repeat = false;
    friend bool operator==(const TCurrentTheme &, const TCurrentTheme &) = default;
};

enum class TTrayIconKind { SystemMessage, GroupMessage, RoomMessage };

class IUiServices
{
public:
    virtual ~IUiServices() = default;

    // The user-interface font name chosen at start (before the engine).
    virtual QString UIFontName() const = 0;

    // Full path of the current user's theme file.
    virtual QString UserThemeFile() const = 0;
    virtual void SetUserThemeFile(const QString &fileName) = 0;
    // Writes the theme in use to UserThemeFile (nothing when it is blank).
    virtual void SaveCurrentTheme() = 0;
    // Applies the theme of UserThemeFile, or the first theme when there is
    // no such file; false on failure.
    virtual bool LoadCurrentTheme() = 0;

    // The face of a user without a face image (valid for the program's life).
    virtual QImage DefaultFace(bool woman, bool gray) const = 0;
    // The icons of message-box items.
    virtual QImage TrayIcon(TTrayIconKind kind) const = 0;
    // The icon of a file or folder path or name: an own icon when the name is
    // one, else one by the name's type. Never touches the file system beyond
    // reading; never fails (a generic icon at worst).
    virtual QImage GetSystemIcon(const QString &pathOrName) const = 0;
    // Loads an image file; one without alpha comes back as 32-bit ARGB. A
    // null image (reported) when it cannot be read.
    virtual QImage CreateBitmap(const QString &fileName) const = 0;
};

// The services in use; the plain ones until SetUiServices installs others.
IUiServices &UiServices();

// GetSystemIcon of the services in use, asked on the main thread (a worker's
// call waits for it there: the desktop's icons are made on that thread
// only); the generic icon once the program is shutting down.
QImage SystemIconOnMainThread(const QString &pathOrName);
// Installs services owned by the caller, who keeps them alive until it
// installs others; nullptr restores the plain ones. Returns the previous.
IUiServices *SetUiServices(IUiServices *services);

class TPlainUiServices : public IUiServices
{
public:
    TPlainUiServices();

    // The toolkit's start-up font choice: with no list of installed fonts
    // given, the fonts of the running GUI application (none without one).
    void Init(const QStringList &preferredFonts);
    void Init(const QStringList &preferredFonts, const QStringList &installedFonts);

    TCurrentTheme CurrentTheme() const;
    void SetCurrentTheme(const TCurrentTheme &theme);
    // The first listed theme: taken when the user has none, or when the
    // background picture of the stored one is gone.
    void SetFirstTheme(const TCurrentTheme &theme);

    // An icon of its own for a name (compared without regard to case).
    void RegisterIcon(const QString &name, const QImage &icon);

    QString UIFontName() const override;
    QString UserThemeFile() const override;
    void SetUserThemeFile(const QString &fileName) override;
    void SaveCurrentTheme() override;
    bool LoadCurrentTheme() override;
    QImage DefaultFace(bool woman, bool gray) const override;
    QImage TrayIcon(TTrayIconKind kind) const override;
    QImage GetSystemIcon(const QString &pathOrName) const override;
    QImage CreateBitmap(const QString &fileName) const override;

private:
    mutable std::mutex FLock;
    QString FUIFontName;
    QString FUserThemeFile;
    TCurrentTheme FCurrentTheme;
    TCurrentTheme FFirstTheme;
    QHash<QString, QImage> FIcons; // by lower-case name
    QImage FFaces[4];
    QImage FTrayIcons[3];
    QImage FFileIcon;
    QImage FFolderIcon;
};
