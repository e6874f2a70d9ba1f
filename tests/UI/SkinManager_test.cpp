// The skin manager over a skin folder of the test's own: the theme list, the
// user's theme file, the style cache, the four backgrounds and the events
// its listeners get.

#include "BTDOC20.h"
#include "PackageFixture.h"
#include "VTMainThread.h"
#include "VTUI_SkinEvents.h"
#include "VTUI_SkinManager.h"
#include "VTUI_UiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>

namespace
{

QByteArray PngBytes(const QImage &image)
{
    return PictureBytes(image, "png");
}

QImage Solid(int w, int h, QColor color)
{
    return SolidImage(w, h, color, QImage::Format_ARGB32);
}

// Records the skin events a window gets and whether it could draw then.
class Listener : public QWidget
{
public:
    struct Got {
        int Type;
        bool Updates;
    };
    QList<Got> Events;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() >= SkinChangeThemeEvent && e->type() <= SkinChangeBackgroundEvent)
            Events.append({e->type(), updatesEnabled()});
        return QWidget::event(e);
    }
};

const QString ThreeThemes = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Themes>
  <Item IsDefault="False">
    <ThemeName>First</ThemeName><PreviewImage>first.png</PreviewImage>
    <Style>a.dat</Style><Color>#0000FF</Color>
    <Background_Image></Background_Image><Background_Repeat></Background_Repeat>
  </Item>
  <item isdefault=" true ">
    <THEMENAME> Second </THEMENAME><Style>a.dat</Style><Color>#FF</Color>
    <Background_Image>tile.png</Background_Image><Background_Repeat>repeat</Background_Repeat>
  </item>
  <Other><ThemeName>Skipped</ThemeName></Other>
  <Item><ThemeName>Third</ThemeName><Style>b.dat</Style><Color>x</Color></Item>
</Themes>
)");

class SkinManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Skins.SetSkinDir(SkinDir());
        Skins.SetScreenSize(QSize(400, 300));
        Skins.UserThemeFile = FDir.filePath(QStringLiteral("User/UserTheme.xml"));
    }

    QString SkinDir() const { return FDir.filePath(QStringLiteral("Skins")); }
    QString SkinPath(const QString &relative) const { return SkinDir() + u'/' + relative; }

    static void Write(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void WriteThemes(const QString &xml) { Write(SkinPath("Themes.xml"), xml.toUtf8()); }
    // A style file of PNG pictures and Int32 numbers by backslash path.
    void WriteStyle(const QString &name, const std::map<QString, QImage> &pictures,
                    const std::map<QString, qint32> &numbers = {})
    {
        TBTDOC20 doc;
        const auto parentOf = [&](const QString &path, QString &leaf) {
            QStringList parts = path.split(u'\\');
            leaf = parts.takeLast();
            TBTNode20 *node = doc.TopNode();
            for (const QString &part : parts) {
                TBTNode20 *child = node->ChildNodes().FindNodeByName(part);
                node = child ? child : node->AddDirectory(part);
            }
            return node;
        };
        QString leaf;
        for (const auto &[path, picture] : pictures)
            parentOf(path, leaf)->AddBinary(leaf, PngBytes(picture));
        for (const auto &[path, number] : numbers)
            parentOf(path, leaf)->AddInt32(leaf, number);
        Write(SkinPath("Style/" + name), doc.SaveToBytes());
    }
    void WriteStandardSkin()
    {
        WriteThemes(ThreeThemes);
        WriteStyle("a.dat", {{"Pic.png", Solid(2, 2, Qt::red)}},
                   {{"SkinForm\\Title\\FontSize", 14}});
        WriteStyle("b.dat", {{"Pic.png", Solid(2, 2, Qt::blue)}});
        Write(SkinPath("Background/tile.png"), PngBytes(Solid(8, 8, Qt::green)));
    }
    static QColor At(const QImage &image, int x, int y) { return image.pixelColor(x, y); }
    static QColor At(const TBitmapPtr &image, int x, int y)
    {
        return image ? image->pixelColor(x, y) : QColor();
    }

    QTemporaryDir FDir;
    TSkinManager Skins;
};

} // namespace

TEST_F(SkinManagerTest, ThemeListReadsItemsWithoutRegardToCase)
{
    WriteThemes(ThreeThemes);
    ASSERT_TRUE(Skins.LoadThemeList());
    ASSERT_EQ(Skins.Themes.size(), 3u);
    const TThemeItem &first = *Skins.Themes[0];
    const TThemeItem &second = *Skins.Themes[1];
    const TThemeItem &third = *Skins.Themes[2];
    EXPECT_EQ(first.Color, clRed); // blue-green-red order
    EXPECT_FALSE(first.IsDefault);
    EXPECT_EQ(second.ThemeName, "Second");
    EXPECT_EQ(second.Color, 255);
    EXPECT_TRUE(second.IsRepeat());
    EXPECT_TRUE(second.PreviewImage.isEmpty()); // missing element
    EXPECT_EQ(third.Color, clBlack);            // unreadable: unchanged
    EXPECT_EQ(Skins.FindDefaultTheme(), &second);
    EXPECT_EQ(first.GetStyleFileName(), SkinPath("Style/a.dat"));
    EXPECT_EQ(first.GetPreviewImageFileName(), SkinPath("Preview/first.png"));

    UIReportRecorder reports;
    for (const QString &xml :
         {QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<Themes><Other/></Themes>")}) {
        WriteThemes(xml);
        EXPECT_FALSE(Skins.LoadThemeList()) << xml.toStdString();
    }
    QFile::remove(SkinPath("Themes.xml"));
    EXPECT_FALSE(Skins.LoadThemeList());
    EXPECT_FALSE(Skins.Init());
}

TEST_F(SkinManagerTest, UserThemeRoundTripsAsUtf16)
{
    WriteStandardSkin();
    ASSERT_TRUE(Skins.Init());
    Skins.CurrentTheme.ThemeName = u"自定义"_qs;
    Skins.CurrentTheme.PreviewImage = "p.png";
    Skins.CurrentTheme.Style = "b.dat";
    Skins.CurrentTheme.Color = 0xabcdef;
    Skins.CurrentTheme.Background_Image = "tile.png";
    Skins.CurrentTheme.Background_Repeat = "Repeat";
    Skins.SaveCurrentTheme();

    QFile file(Skins.UserThemeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    EXPECT_TRUE(text.startsWith(R"(<?xml version="1.0" encoding="UTF-16"?>)"));
    const QStringList order = {"<CurrentTheme>",
                               "<ThemeName>",
                               "<PreviewImage>",
                               "<Style>",
                               "<Color>#ABCDEF</Color>",
                               "<Background_Image>",
                               "<Background_Repeat>Repeat<"};
    qsizetype at = 0;
    for (const QString &part : order) {
        const qsizetype found = text.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString();
        at = std::max(found, at);
    }

    TSkinManager other;
    other.SetSkinDir(SkinDir());
    other.SetScreenSize(QSize(40, 30));
    other.UserThemeFile = Skins.UserThemeFile;
    ASSERT_TRUE(other.Init());
    for (const auto *theme : {&other.CurrentTheme}) {
        EXPECT_EQ(theme->ThemeName, u"自定义"_qs);
        EXPECT_EQ(theme->PreviewImage, "p.png");
        EXPECT_EQ(theme->Style, "b.dat");
        EXPECT_EQ(theme->Color, 0xabcdef);
        EXPECT_EQ(theme->Background_Image, "tile.png");
        EXPECT_EQ(theme->Background_Repeat, "Repeat");
    }
    EXPECT_EQ(At(other.GetStyleImageByName("Pic.png"), 0, 0), QColor(Qt::blue));

    // A blank user path writes nothing.
    QFile::remove(Skins.UserThemeFile);
    Skins.UserThemeFile = "  ";
    Skins.SaveCurrentTheme();
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath("User/UserTheme.xml")));
}

TEST_F(SkinManagerTest, UserThemeFallsBackToTheDefaultTheme)
{
    WriteStandardSkin();
    ASSERT_TRUE(Skins.LoadThemeList());
    // Files the user's theme might reach outside the skin folder.
    Write(FDir.filePath("outside.png"), PngBytes(Solid(2, 2, Qt::red)));
    Write(FDir.filePath("outside.dat"), QByteArray());
    const struct {
        const char *Case;
        QString Style, Background;
    } cases[] = {
        {"missing background", "b.dat", "gone.png"},
        {"background outside", "b.dat", "../outside.png"},
        {"style outside", "../outside.dat", ""},
        {"style with a folder", "Style/b.dat", ""},
    };
    for (const auto &c : cases) {
        Skins.CurrentTheme.ThemeName = "Mine";
        Skins.CurrentTheme.Style = c.Style;
        Skins.CurrentTheme.Background_Image = c.Background;
        Skins.SaveCurrentTheme();
        Skins.CurrentTheme.ThemeName.clear();
        ASSERT_TRUE(Skins.LoadCurrentTheme()) << c.Case;
        EXPECT_EQ(Skins.CurrentTheme.ThemeName, "Second") << c.Case;
        EXPECT_EQ(Skins.CurrentTheme.Style, "a.dat") << c.Case;
    }
    // A user file without a root changes nothing.
    Write(Skins.UserThemeFile, "<?xml version=\"1.0\"?>");
    Skins.CurrentTheme.ThemeName = "Kept";
    UIReportRecorder reports;
    EXPECT_FALSE(Skins.LoadCurrentTheme());
    EXPECT_EQ(Skins.CurrentTheme.ThemeName, "Kept");
}

TEST_F(SkinManagerTest, EachListenerGetsOneEventWithUpdatesOff)
{
    WriteStandardSkin();
    ASSERT_TRUE(Skins.Init());
    Listener one;
    Listener two;
    auto gone = std::make_unique<Listener>();
    EXPECT_TRUE(Skins.RegisterSkinListener(&one));
    EXPECT_TRUE(Skins.RegisterSkinListener(&two));
    EXPECT_FALSE(Skins.RegisterSkinListener(&one));
    EXPECT_TRUE(Skins.RegisterSkinListener(gone.get()));
    gone.reset();

    Skins.ChangeSkinColor(0x123456);
    for (const Listener *l : {&one, &two}) {
        ASSERT_EQ(l->Events.size(), 1);
        EXPECT_EQ(l->Events[0].Type, WM_SKINCHANGECOLOR);
        EXPECT_FALSE(l->Events[0].Updates);
        EXPECT_TRUE(l->updatesEnabled());
    }
    EXPECT_EQ(Skins.CurrentTheme.ThemeName, "CustomTheme");
    EXPECT_TRUE(Skins.CurrentTheme.Background_Image.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Skins.UserThemeFile)); // saved

    Skins.UnRegisterSkinListener(&two);
    Skins.ChangeSkinTheme("nobody");
    Skins.ChangeSkinTheme("third");
    EXPECT_EQ(two.Events.size(), 1);
    ASSERT_EQ(one.Events.size(), 2);
    EXPECT_EQ(one.Events[1].Type, WM_SKINCHANGETHEME);
    EXPECT_EQ(Skins.CurrentTheme.ThemeName, "Third");

    // Logging out goes to the theme the program starts with, unsaved.
    const QByteArray saved = [&] {
        QFile f(Skins.UserThemeFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Skins.ChangeToDefaultTheme();
    EXPECT_EQ(Skins.CurrentTheme.ThemeName, "Second");
    EXPECT_EQ(one.Events.size(), 3);
    QFile f(Skins.UserThemeFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
}

TEST_F(SkinManagerTest, StyleCacheFollowsTheStyleFile)
{
    WriteStandardSkin();
    ASSERT_TRUE(Skins.Init()); // Second, style a.dat
    EXPECT_EQ(At(Skins.GetStyleImageByName("Pic.png"), 0, 0), QColor(Qt::red));
    EXPECT_EQ(Skins.GetStyleInt32ByName("SkinForm\\Title\\FontSize", 9), 14);
    EXPECT_EQ(Skins.GetStyleImageByName("Missing.png"), nullptr);
    Skins.ChangeSkinTheme("Third");
    EXPECT_EQ(At(Skins.GetStyleImageByName("Pic.png"), 0, 0), QColor(Qt::blue));
    EXPECT_EQ(Skins.GetStyleInt32ByName("SkinForm\\Title\\FontSize", 9), 9);
}

TEST_F(SkinManagerTest, BackgroundsWithAndWithoutMasks)
{
    WriteThemes(R"(<Themes><Item IsDefault="True"><ThemeName>Plain</ThemeName>
        <Style>a.dat</Style><Color>#402010</Color></Item>
        <Item><ThemeName>Masked</ThemeName><Style>m.dat</Style><Color>#402010</Color></Item>
        </Themes>)");
    WriteStyle("a.dat", {});
    WriteStyle("m.dat", {{"SkinForm\\Background\\NormalMask.png", Solid(1, 1, Qt::white)},
                         {"SkinForm\\Background\\MainMask.png", Solid(1, 1, Qt::yellow)},
                         {"SkinForm\\Background\\SubMask.png", Solid(3, 4, Qt::cyan)}});
    UIReportRecorder reports;
    ASSERT_TRUE(Skins.Init());
    const QColor theme(0x10, 0x20, 0x40);
    const QSize screen(400, 300);
    EXPECT_EQ(Skins.MainTextColor, clWhite); // dark theme, mask or none
    EXPECT_EQ(Skins.SubTextColor, clWhite);
    for (const QImage *bitmap :
         {&Skins.SrcBackgroundFor(screen), &Skins.NormalBackgroundFor(screen),
          &Skins.MainBackgroundFor(screen)})
        EXPECT_EQ(At(*bitmap, 399, 299), theme);
    EXPECT_EQ(At(Skins.SubBackgroundFor(screen), 0, 85), theme); // the top 86 rows
    EXPECT_EQ(At(Skins.SubBackground, 0, 86), QColor(Qt::white));
    const QString oldFile = Skins.MainBackgroundFile();
    EXPECT_EQ(QImage(oldFile).size(), QSize(400, 300));

    Skins.ChangeSkinTheme("Masked");
    EXPECT_FALSE(QFileInfo::exists(oldFile));
    EXPECT_EQ(At(Skins.NormalBackgroundFor({10, 30}), 5, 26), theme);
    EXPECT_EQ(At(Skins.NormalBackground, 5, 27), QColor(Qt::white));
    EXPECT_EQ(At(Skins.MainBackground, 5, 166), theme);
    EXPECT_EQ(At(Skins.MainBackground, 5, 167), QColor(Qt::yellow));
    EXPECT_EQ(At(Skins.SubBackground, 5, 87), theme);
    EXPECT_EQ(At(Skins.SubBackground, 5, 88), QColor(Qt::cyan));
    EXPECT_EQ(At(Skins.SubBackground, 399, 91), QColor(Qt::cyan));
    EXPECT_EQ(At(Skins.SubBackground, 5, 92), QColor(Qt::white));
    EXPECT_TRUE(reports.Reports().isEmpty());

    const QStringList files = {Skins.SrcBackgroundFile(), Skins.NormalBackgroundFile(),
                               Skins.MainBackgroundFile(), Skins.SubBackgroundFile()};
    // Another manager's files go with it; ours stay.
    auto temporary = std::make_unique<TSkinManager>();
    temporary->SetSkinDir(SkinDir());
    temporary->SetScreenSize(QSize(10, 10));
    ASSERT_TRUE(temporary->Init());
    const QString sub = temporary->SubBackgroundFile();
    EXPECT_TRUE(QFileInfo::exists(sub));
    temporary.reset();
    EXPECT_FALSE(QFileInfo::exists(sub));
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(SkinManagerTest, AStartMayLeaveTheBackgroundsForLater)
{
    WriteThemes(R"(<Themes><Item IsDefault="True"><ThemeName>Masked</ThemeName>
        <Style>m.dat</Style><Color>#402010</Color></Item></Themes>)");
    WriteStyle("m.dat", {{"SkinForm\\Background\\MainMask.png", Solid(1, 1, Qt::yellow)}});
    ASSERT_TRUE(Skins.Init(true));
    const QColor theme(0x10, 0x20, 0x40);
    for (const QImage *later : {&Skins.SrcBackground, &Skins.NormalBackground,
                                &Skins.MainBackground, &Skins.SubBackground})
        EXPECT_TRUE(later->isNull());
    // The first form to draw the normal one builds it alone, as far as the
    // form reaches.
    EXPECT_EQ(At(Skins.NormalBackgroundFor({100, 50}), 5, 5), theme);
    EXPECT_EQ(Skins.NormalBackground.size(), QSize(128, 64));
    EXPECT_TRUE(Skins.MainBackground.isNull());
    // Later: the text colours, from as much as their areas need.
    Skins.BuildLaterBackgrounds();
    EXPECT_EQ(At(Skins.MainBackground, 5, 167), QColor(Qt::yellow));
    EXPECT_EQ(Skins.MainBackground.size(), QSize(320, 192));
    EXPECT_EQ(At(Skins.SubBackground, 5, 5), theme);
    EXPECT_EQ(Skins.SubBackground.size(), QSize(400, 64));
    EXPECT_EQ(Skins.MainTextColor, clWhite);
    // Built once: a second call keeps what is there.
    const QImage built = Skins.MainBackground;
    Skins.BuildLaterBackgrounds();
    EXPECT_EQ(Skins.MainBackground.constBits(), built.constBits());
    // A larger window grows it up to the screen, the same picture further.
    const QImage &grown = Skins.MainBackgroundFor({330, 1000});
    EXPECT_EQ(grown.size(), QSize(384, 300));
    EXPECT_EQ(grown.copy(0, 0, 320, 192), built);
    EXPECT_EQ(&Skins.MainBackgroundFor({100, 100}), &grown);
    EXPECT_EQ(Skins.MainBackground.constBits(), grown.constBits());
    // Any change rebuilds at the extent reached.
    Skins.ChangeSkinColor(0x00FF00);
    EXPECT_EQ(At(Skins.MainBackground, 5, 5), QColor(Qt::green));
    EXPECT_EQ(Skins.MainBackground.size(), QSize(384, 300));
    EXPECT_EQ(At(Skins.NormalBackgroundFor({10, 10}), 5, 5), QColor(Qt::green));
    EXPECT_EQ(Skins.NormalBackground.size(), QSize(128, 64));

    // A picture placed once colours the theme: the source is built first,
    // and the normal background has the picture's colour.
    Write(SkinPath("Background/placed.png"), PngBytes(Solid(20, 10, Qt::red)));
    WriteThemes(R"(<Themes><Item IsDefault="True"><ThemeName>Placed</ThemeName>
        <Style>m.dat</Style><Color>#402010</Color>
        <Background_Image>placed.png</Background_Image></Item></Themes>)");
    TSkinManager placed;
    placed.SetSkinDir(SkinDir());
    placed.SetScreenSize(QSize(40, 30));
    ASSERT_TRUE(placed.Init(true));
    EXPECT_EQ(At(placed.SrcBackground, 0, 0), QColor(Qt::red));
    EXPECT_EQ(At(placed.NormalBackgroundFor({40, 30}), 5, 5), QColor(Qt::red));
    EXPECT_TRUE(placed.MainBackground.isNull());
}

TEST_F(SkinManagerTest, PicturesTiledOrPlacedOnce)
{
    WriteStandardSkin(); // Second tiles an 8 x 8 green picture
    QImage tile = Solid(8, 8, Qt::green);
    tile.setPixelColor(3, 3, Qt::red);
    Write(SkinPath("Background/tile.png"), PngBytes(tile));
    // A placed picture smaller than the fade: a blue left column on red.
    QImage small = Solid(20, 10, Qt::red);
    for (int y = 0; y < 10; ++y)
        small.setPixelColor(0, y, Qt::blue);
    Write(SkinPath("Background/small.png"), PngBytes(small));

    UIReportRecorder reports;
    ASSERT_TRUE(Skins.Init());
    // The sub background is wider than the main one: its strip is tiled on
    // its own, and the source keeps the main background's extent.
    EXPECT_EQ(Skins.SrcBackground.size(), Skins.MainBackground.size());
    EXPECT_LT(Skins.SrcBackground.width(), Skins.SubBackground.width());
    EXPECT_EQ(At(Skins.SubBackground, 8 * 49 + 3, 8 * 7 + 3), QColor(Qt::red));
    EXPECT_EQ(At(Skins.SubBackground, 8 * 49 + 4, 8 * 7 + 3), QColor(Qt::green));
    EXPECT_EQ(At(Skins.SrcBackgroundFor({400, 300}), 8 + 3, 16 + 3), QColor(Qt::red));
    EXPECT_EQ(At(Skins.SrcBackground, 8 + 4, 16 + 3), QColor(Qt::green));
    EXPECT_EQ(At(Skins.SrcBackground, 395, 3 + 8 * 37), QColor(Qt::red));

    Skins.ChangeSkinBackground(SkinPath("Background/small.png"), false);
    EXPECT_TRUE(reports.Reports().isEmpty());
    // The colour becomes the picture's average (samples (0, 0) and (10, 0)).
    EXPECT_EQ(Skins.CurrentTheme.Color, 0x7F007F);
    EXPECT_EQ(At(Skins.SrcBackground, 0, 0), QColor(Qt::blue));
    EXPECT_EQ(At(Skins.SrcBackgroundFor({400, 300}), 100, 100), QColor(0x7F, 0, 0x7F));
    // The fade leaves the right end between the picture and the colour.
    const QColor end = At(Skins.SrcBackground, 19, 0);
    EXPECT_GT(end.red(), 0x7F);
    EXPECT_LT(end.red(), 0xFF);
}

TEST_F(SkinManagerTest, ChangeBackgroundCopiesUnderAFreeName)
{
    WriteStandardSkin();
    ASSERT_TRUE(Skins.Init());
    Listener listener;
    Skins.RegisterSkinListener(&listener);
    const QByteArray shipped = PngBytes(Solid(4, 4, Qt::green));
    const QByteArray mine = PngBytes(Solid(4, 4, Qt::red));
    Write(SkinPath("Background/bg.png"), shipped);
    const QString chosen = FDir.filePath("Pictures/bg.png");
    Write(chosen, mine);

    Skins.ChangeSkinBackground(chosen, true);
    EXPECT_EQ(Skins.CurrentTheme.Background_Image, "bg_1.png");
    EXPECT_EQ(Skins.CurrentTheme.ThemeName, "CustomTheme");
    QFile original(SkinPath("Background/bg.png"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), shipped);
    QFile copy(SkinPath("Background/bg_1.png"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), mine);
    EXPECT_EQ(At(Skins.SrcBackground, 5, 5), QColor(Qt::red));

    // The same picture and flag: nothing. The other flag: rebuilt, no copy.
    const QString inFolder = SkinPath("Background/bg_1.png");
    const qsizetype files = QDir(SkinPath("Background")).count();
    Skins.ChangeSkinBackground(inFolder, true);
    EXPECT_EQ(listener.Events.size(), 1);
    Skins.ChangeSkinBackground(inFolder, false);
    ASSERT_EQ(listener.Events.size(), 2);
    EXPECT_EQ(listener.Events[1].Type, WM_SKINCHANGEBACKGROUND);
    EXPECT_TRUE(Skins.CurrentTheme.Background_Repeat.isEmpty());
    EXPECT_EQ(QDir(SkinPath("Background")).count(), files);
    // Choosing the user's file again finds the copy holding its bytes.
    Skins.ChangeSkinBackground(chosen, true);
    EXPECT_EQ(Skins.CurrentTheme.Background_Image, "bg_1.png");
    EXPECT_EQ(QDir(SkinPath("Background")).count(), files);
    // A file that does not exist changes nothing.
    Skins.ChangeSkinBackground(FDir.filePath("none.png"), false);
    EXPECT_EQ(listener.Events.size(), 3);
}

TEST_F(SkinManagerTest, ToolkitServicesHandTheThemeToTheSkinManager)
{
    WriteStandardSkin();
    ASSERT_TRUE(Skins.Init());
    TResourceManager resources;
    TToolkitUiServices services(resources, Skins);
    services.Install();
    EXPECT_EQ(UiServices().UIFontName(), UIFontName);
    const QString userFile = FDir.filePath("Other/UserTheme.xml");
    UiServices().SetUserThemeFile(userFile);
    EXPECT_EQ(Skins.UserThemeFile, userFile);
    Skins.ChangeSkinTheme("Third"); // saved for the user
    Skins.ChangeToDefaultTheme();

    // The engine asks from its own thread; the manager works on this one.
    std::atomic<bool> done = false;
    bool loaded = false;
    std::thread engine([&] {
        loaded = UiServices().LoadCurrentTheme();
        done = true;
    });
    EXPECT_TRUE(MainThreadWaitUntil([&] { return done.load(); }, std::chrono::seconds(10)));
    engine.join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Skins.CurrentTheme.ThemeName, "Third");
}
