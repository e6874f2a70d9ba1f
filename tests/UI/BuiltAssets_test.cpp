// What the build generated (tools/vtassets packed by vtpack into the build
// tree's AppRoot/) opened the way the program opens it: the package with the
// default key by the resource manager, the skins by the skin manager.

#include "../Core/Engine/AppRootFixture.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace
{

const QString BuiltRoot = QStringLiteral(VT_APPROOT) + u'/';

double Luminance(const QColor &colour)
{
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast of text against the picture in area.
double LowestContrast(const QImage &picture, const QRect &area, const QColor &text)
{
    double lowest = 21;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            lowest = std::min(lowest, Contrast(picture.pixelColor(x, y), text));
    return lowest;
}

} // namespace

// The package is copied into a root of the test's own: Init extracts files
// beside it.
class BuiltAssets : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(Root() + QStringLiteral("Bin")));
        ASSERT_TRUE(QFile::copy(BuiltRoot + QStringLiteral("Bin/Resource.dat"),
                                Root() + QStringLiteral("Bin/Resource.dat")));
    }
};

TEST_F(BuiltAssets, PackageOpensWithTheDefaultKeyAndServesItsPictures)
{
    ResourceFileKey = DefaultResourceFileKey();
    TResourceManager manager;
    ASSERT_TRUE(manager.Init());

    for (const QIcon &icon : manager.TrayIcons)
        EXPECT_FALSE(icon.isNull());
    for (const auto &image : manager.StatusImages)
        ASSERT_NE(image, nullptr);
    for (const auto &face : manager.DefaultFaces)
        ASSERT_NE(face, nullptr);
    EXPECT_EQ(manager.DefaultFaces[0]->format(), QImage::Format_ARGB32_Premultiplied);

    // Every emotion has its name and its extracted, animated picture.
    ASSERT_EQ(manager.Emotions.size(), 79u);
    for (const TEmotionItem &emotion : manager.Emotions) {
        EXPECT_TRUE(emotion.Code.startsWith(u"[EM]")) << emotion.Code.toStdString();
        EXPECT_NE(emotion.Name, emotion.Code);
        EXPECT_TRUE(QFile::exists(emotion.FileName)) << emotion.FileName.toStdString();
        EXPECT_NE(emotion.Image, nullptr);
    }
}

TEST_F(BuiltAssets, WrongKeyRefusesThePackage)
{
    ResourceFileKey = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    EXPECT_FALSE(TResourceManager().Init());
    ResourceFileKey = DefaultResourceFileKey();
}

TEST_F(BuiltAssets, SkinsLoadEveryThemeWithItsStyle)
{
    TSkinManager skins;
    skins.SetSkinDir(BuiltRoot + QStringLiteral("Skins"));
    skins.SetScreenSize(QSize(640, 400));
    ASSERT_TRUE(skins.Init());
    ASSERT_EQ(skins.Themes.size(), 3u);
    EXPECT_EQ(skins.CurrentTheme.ThemeName, skins.FindDefaultTheme()->ThemeName);
    // Built as far as the windows reach, each background is the top left of
    // the one built whole: masks stretch over the screen all the same.
    const QImage parts[] = {skins.NormalBackgroundFor({100, 100}), skins.MainBackground,
                            skins.SubBackground};
    const QImage wholes[] = {skins.NormalBackgroundFor({640, 400}),
                             skins.MainBackgroundFor({640, 400}),
                             skins.SubBackgroundFor({640, 400})};
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(parts[i].isNull());
        EXPECT_EQ(wholes[i].size(), QSize(640, 400));
        EXPECT_EQ(wholes[i].copy(parts[i].rect()), parts[i]) << i;
    }
    for (const auto &theme : skins.Themes) {
        skins.ChangeSkinTheme(theme->ThemeName);
        EXPECT_EQ(skins.CurrentTheme.ThemeName, theme->ThemeName);
        EXPECT_EQ(skins.MainBackgroundFor({1000, 1000}).size(), QSize(640, 400));
        EXPECT_NE(skins.GetStyleImageByName(QStringLiteral("SkinForm\\Border\\Border.png")),
                  nullptr)
            << theme->ThemeName.toStdString();
    }
}

// Where the windows write on the theme's picture (the main window's title,
// name, signature and counters; a dialog's title), every theme's text colour
// stands out from every pixel by at least 4.5:1.
TEST_F(BuiltAssets, EveryThemesTextStandsOutFromItsPicture)
{
    TSkinManager skins;
    skins.SetSkinDir(BuiltRoot + QStringLiteral("Skins"));
    skins.SetScreenSize(QSize(640, 400));
    ASSERT_TRUE(skins.Init());
    const QRect mainText(0, 0, 300, 125), subText(0, 0, 400, 60);
    for (const auto &theme : skins.Themes) {
        SCOPED_TRACE(theme->ThemeName.toStdString());
        skins.ChangeSkinTheme(theme->ThemeName);
        EXPECT_GE(LowestContrast(skins.MainBackgroundFor(mainText.size()), mainText,
                                 ColorToQColor(skins.MainTextColor)),
                  4.5);
        EXPECT_GE(LowestContrast(skins.SubBackgroundFor(subText.size()), subText,
                                 ColorToQColor(skins.SubTextColor)),
                  4.5);
    }
}
