#pragma once
// The gallery of the window libraries (lists, chat, dialogs and the shell).
// Each library lists its scenes in one table, scenes_<library>.cpp; the
// gallery program renders every scene offscreen, or with --screen as real
// windows on the display (Xvfb) captured from the screen.
//
// A window adds its scenes in two steps:
//  1. a function int RenderXxxScenes(TGalleryCamera &camera), in a file
//     gallery_<window>.cpp with its header beside the others, that makes the
//     window with made-up data (an empty TClientSession session;, or one
//     over a TVelotalkClient for a window that reads the own user) and calls
//     camera.Save(window, "picture-name") for each picture; it returns the
//     number of failures;
//  2. a row {"xxx", RenderXxxScenes} in its library's table.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QImage;
class QWidget;

class TGalleryCamera
{
public:
    TGalleryCamera(QString folder, bool onScreen);

    // Shows widget, saves its picture as <name>.png (on screen
    // <name>-screen.png, taken from the screen around the window) and hides
    // it again unless keepShown.
    bool Save(QWidget &widget, const QString &name, bool keepShown = false);
    // Writes a composed picture (a contact sheet) as <name>.png.
    bool SaveSheet(const QImage &sheet, const QString &name);
    // The saver that scene functions taking a callback use.
    std::function<bool(QWidget &, const QString &)> Saver(bool keepShown = false);
    const QString &Folder() const { return FFolder; }
    bool OnScreen() const { return FOnScreen; }

private:
    QString FFolder;
    bool FOnScreen;
};

struct TGalleryScene {
    const char *Name;
    std::function<int(TGalleryCamera &)> Render; // the failures
    // Composed pictures only (contact sheets): nothing to show on a screen.
    bool SheetsOnly = false;
};

// The names of the skin's themes (a scene that shows each in turn).
QStringList GalleryThemeNames();

// The tables, one per library.
std::vector<TGalleryScene> ListsScenes();
std::vector<TGalleryScene> ChatScenes();
std::vector<TGalleryScene> DialogsScenes();
std::vector<TGalleryScene> ShellScenes();
