// The toolkit services the core uses, in their plain form: font text, font
// choice, the user's theme file, pictures and icons.

#include "AppRootFixture.h"
#include "DebugOutput.h"
#include "VTUI_Services.h"

TEST(UiServices, FontToString)
{
    QFont boldUnderline("Tahoma", 10);
    boldUnderline.setBold(true);
    boldUnderline.setUnderline(true);
    QFont all(QStringLiteral(u"宋体"), 12);
    all.setBold(true);
    all.setItalic(true);
    all.setUnderline(true);
    all.setStrikeOut(true);
    const struct {
        QFont Font;
        bool WithColor;
        quint32 Color;
        QString Expected;
    } cases[] = {
        {boldUnderline, true, 0x0000FF, "\"Tahoma\", 10, [Bold|Underline], [0000FF]"},
        {QFont("Tahoma", 9), true, 0, "\"Tahoma\", 9, [], [000000]"},
        {QFont("Tahoma", 9), false, 0xFF, "\"Tahoma\", 9, []"},
        {all, true, 0xABCDEF,
         QStringLiteral(u"\"宋体\", 12, [Bold|Italic|Underline|Strikeout], "
                        u"[ABCDEF]")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FontToString(c.Font, c.WithColor, c.Color), c.Expected);
}

TEST(UiServices, UIFontIsTheFirstInstalledPreferredOne)
{
    const QStringList preferred = {QStringLiteral(u"微软雅黑"), QStringLiteral(u"宋体")};
    EXPECT_EQ(ChooseUIFontName(preferred, {"Arial", QStringLiteral(u"宋体")}),
              QStringLiteral(u"宋体"));
    EXPECT_EQ(ChooseUIFontName(preferred, {"Arial"}), "Tahoma");
    EXPECT_EQ(ChooseUIFontName({}, {"Arial"}), "Tahoma");

    TPlainUiServices services;
    EXPECT_EQ(services.UIFontName(), "Tahoma");
    services.Init(preferred, preferred);
    EXPECT_EQ(services.UIFontName(), QStringLiteral(u"微软雅黑"));
    services.Init(preferred); // no GUI application here: no fonts installed
    EXPECT_EQ(services.UIFontName(), "Tahoma");
}

class UiServicesFiles : public AppRootFixture
{
protected:
    TPlainUiServices FServices;
};

TEST_F(UiServicesFiles, ThemeRoundTrip)
{
    WriteBytes("Skins/Background/blue.jpg", "picture");
    const TCurrentTheme theme{QStringLiteral(u"蓝色"),
                              "blue_preview.png",
                              "Blue.sty",
                              0x12AB34,
                              Root() + "Skins/Background/blue.jpg",
                              true};
    FServices.SetCurrentTheme(theme);

    // Blank file name: nothing written.
    FServices.SetUserThemeFile("  ");
    FServices.SaveCurrentTheme();
    EXPECT_FALSE(Exists("UserTheme.xml"));

    FServices.SetUserThemeFile(Root() + "Users/1/UserTheme.xml");
    FServices.SaveCurrentTheme();
    const QString text = ReadUtf16("Users/1/UserTheme.xml");
    EXPECT_TRUE(text.contains("<CurrentTheme>"));
    EXPECT_TRUE(text.contains("<Color>#12AB34</Color>")) << text.toStdString();

    TPlainUiServices other;
    other.SetUserThemeFile(FServices.UserThemeFile());
    EXPECT_TRUE(other.LoadCurrentTheme());
    EXPECT_EQ(other.CurrentTheme(), theme);
}

TEST_F(UiServicesFiles, ThemeFallsBackToTheFirstTheme)
{
    const TCurrentTheme first{"Default", "p.png", "Default.sty", 0xFFFFFF, "", false};
    FServices.SetFirstTheme(first);
    FServices.SetUserThemeFile(Root() + "UserTheme.xml");
    EXPECT_TRUE(FServices.LoadCurrentTheme()); // no file
    EXPECT_EQ(FServices.CurrentTheme(), first);

    // The stored background picture is gone.
    WriteUtf16("UserTheme.xml", "<CurrentTheme><ThemeName>Gone</ThemeName><Background_Image>" +
                                    Root() + "none.jpg</Background_Image></CurrentTheme>");
    EXPECT_TRUE(FServices.LoadCurrentTheme());
    EXPECT_EQ(FServices.CurrentTheme(), first);

    // A bad colour leaves the colour as it was; the rest is read trimmed.
    WriteBytes("bg.jpg", "x");
    WriteUtf16("UserTheme.xml", "<CurrentTheme><ThemeName> Red </ThemeName><Color>#zz</Color>"
                                "<Background_Image>" +
                                    Root() + "bg.jpg</Background_Image></CurrentTheme>");
    EXPECT_TRUE(FServices.LoadCurrentTheme());
    EXPECT_EQ(FServices.CurrentTheme().ThemeName, "Red");
    EXPECT_EQ(FServices.CurrentTheme().Color, 0xFFFFFFu);

    // An unreadable file is reported.
    WriteBytes("UserTheme.xml", "<CurrentTheme>");
    DebugOutput::Capture capture;
    EXPECT_FALSE(FServices.LoadCurrentTheme());
    EXPECT_TRUE(capture.Contains("TSkinManager.LoadCurrentTheme"));
}

TEST_F(UiServicesFiles, CreateBitmapGivesArgb)
{
    QImage rgb(7, 5, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    ASSERT_TRUE(rgb.save(Root() + "rgb.png"));
    const QImage loaded = FServices.CreateBitmap(Root() + "rgb.png");
    EXPECT_EQ(loaded.size(), QSize(7, 5));
    EXPECT_TRUE(loaded.hasAlphaChannel());
    EXPECT_EQ(loaded.pixel(3, 3), qRgb(255, 0, 0));

    DebugOutput::Capture capture;
    EXPECT_TRUE(FServices.CreateBitmap(Root() + "missing.png").isNull());
    EXPECT_TRUE(capture.Contains("TSkinHelper.CreateBitmap(AFileName: string)"));
    EXPECT_TRUE(capture.Contains("UI.bpl"));
}

TEST_F(UiServicesFiles, PicturesAndIcons)
{
    QList<QImage> pictures;
    for (bool woman : {false, true})
        for (bool gray : {false, true})
            pictures.append(FServices.DefaultFace(woman, gray));
    for (auto kind :
         {TTrayIconKind::SystemMessage, TTrayIconKind::GroupMessage, TTrayIconKind::RoomMessage})
        pictures.append(FServices.TrayIcon(kind));
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        EXPECT_FALSE(pictures[i].isNull()) << i;
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << ' ' << j;
    }

    // Any name gets an icon and no file is made for it.
    const QStringList before = QDir(Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(FServices.GetSystemIcon("../../offered name.exe").isNull());
    EXPECT_FALSE(FServices.GetSystemIcon(Root()).isNull());
    EXPECT_EQ(QDir(Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    QImage own(4, 4, QImage::Format_ARGB32);
    own.fill(Qt::green);
    FServices.RegisterIcon("MyComputer", own);
    EXPECT_EQ(FServices.GetSystemIcon("mycomputer"), own);
}

TEST(UiServices, TheToolkitCanReplaceThePlainServices)
{
    TPlainUiServices replacement;
    replacement.Init({"X"}, {"X"});
    IUiServices *plain = SetUiServices(&replacement);
    EXPECT_EQ(UiServices().UIFontName(), "X");
    EXPECT_EQ(SetUiServices(nullptr), &replacement);
    EXPECT_EQ(&UiServices(), plain);
    EXPECT_EQ(UiServices().UIFontName(), "Tahoma");
}
