// The skin window: the grid with fewer themes than boxes, a click on the
// theme in use, the own picture and colour (chosen and cancelled), and the
// band over a box.

#include "ChangeSkinFrm.h"
#include "ClientSession.h"
#include "RecordingPrompts.h"
#include "SettingsFixture.h"

#include <QFile>

#include <QEnterEvent>
#include <gtest/gtest.h>

namespace
{

class ChangeSkinTest : public SettingsFixture
{
protected:
    std::unique_ptr<TfrmChangeSkin> MakeForm(std::vector<TSkinThemeEntry> themes)
    {
        TChangeSkinSeams seams;
        seams.Themes = [themes] { return themes; };
        seams.CurrentThemeName = [] { return QStringLiteral("Ocean"); };
        seams.CurrentColor = [] { return QColor(0x11, 0x22, 0x33); };
        seams.ChangeTheme = [this](const QString &name) { Calls << "theme " + name; };
        seams.ChangeBackground = [this](const QString &file, bool repeat) {
            Calls << QStringLiteral("background %1 %2").arg(file, repeat ? "true" : "false");
        };
        seams.ChangeColor = [this](const QColor &color) { Calls << "colour " + color.name(); };
        auto form = std::make_unique<TfrmChangeSkin>(*Session, seams);
        form->show();
        return form;
    }
    static std::vector<TSkinThemeEntry> Three()
    {
        return {{"Default", {}}, {"Ocean", {}}, {"Forest", {}}};
    }

    // Whether the options were saved (into the test's folder) since the last look.
    bool Saved() { return QFile::remove(Root() + QStringLiteral("Users/1/Config.xml")); }

    // The skin window acts on the skin through its seams, which the tests
    // fill, and saves the session's options.
    TRecordingPrompts Prompts;
    QStringList Calls;
};

TEST_F(ChangeSkinTest, FewerThemesHideTheirBoxesAndTheOwnBoxesKeepTheirPlaces)
{
    auto form = MakeForm(Three());
    for (int i = 0; i < 16; ++i) {
        const bool shown = i < 3 || i >= 14;
        EXPECT_EQ(form->Boxes[size_t(i)]->isVisible(), shown) << i;
    }
    const QPoint origin = form->Boxes[0]->pos();
    EXPECT_EQ(form->Boxes[14]->pos() - origin, QPoint(2 * 120, 3 * 85));
    EXPECT_EQ(form->Boxes[15]->pos() - origin, QPoint(3 * 120, 3 * 85));
    EXPECT_EQ(form->Boxes[14]->Tag(), -2);
    EXPECT_EQ(form->Boxes[15]->Tag(), -1);
    EXPECT_EQ(form->Boxes[2]->Hint(), "Forest");
}

TEST_F(ChangeSkinTest, TheThemeInUseIsNotAppliedAgain)
{
    std::vector<TSkinThemeEntry> themes = Three();
    themes[1].Name = QStringLiteral("OCEAN");
    auto form = MakeForm(themes);
    ClickAt(form->Boxes[1]);
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_FALSE(Saved());
    ClickAt(form->Boxes[2]);
    EXPECT_EQ(Calls, QStringList({"theme Forest"}));
    EXPECT_TRUE(Saved());
}

TEST_F(ChangeSkinTest, OwnPictureAndColourApplyOnlyWhenChosen)
{
    auto form = MakeForm(Three());
    form->OnThemeImageBoxClick(form->Boxes[14]);
    form->OnThemeImageBoxClick(form->Boxes[15]);
    EXPECT_TRUE(Calls.isEmpty()); // both choosers cancelled
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Prompts.Calls.last(), "colour #112233"); // started from the theme's
    Prompts.FileAnswer = QStringLiteral("/pictures/sea.png");
    Prompts.ColorAnswer = QColor(0xAA, 0xBB, 0xCC);
    form->OnThemeImageBoxClick(form->Boxes[14]);
    EXPECT_EQ(Calls, QStringList({"background /pictures/sea.png false"}));
    EXPECT_TRUE(Saved());
    form->OnThemeImageBoxClick(form->Boxes[15]);
    EXPECT_EQ(Calls, QStringList({"background /pictures/sea.png false", "colour #aabbcc"}));
    EXPECT_TRUE(Saved());
}

TEST_F(ChangeSkinTest, TheBandShowsTheNameOnHoverAndTheOwnBoxesAlways)
{
    const QString hostile = QStringLiteral("<b>x</b>\n") + QString(10000, u'w');
    auto form = MakeForm({{"Default", {}}, {hostile, {}}});
    TThemeImageBox *theme = form->Boxes[1];
    TThemeImageBox *picture = form->Boxes[14];
    EXPECT_FALSE(theme->BandShown());
    EXPECT_TRUE(picture->BandShown());
    EXPECT_EQ(picture->BandText(), QStringLiteral(u"自定义图片"));
    for (TThemeImageBox *box : {theme, picture}) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(box, &enter);
    }
    EXPECT_TRUE(theme->BandShown());
    EXPECT_EQ(theme->BandText(), hostile);
    EXPECT_EQ(picture->BandText(), QStringLiteral(u"点击更改"));
    // Drawn in one line within the box, whatever the name holds.
    EXPECT_FALSE(theme->grab().isNull());
}

} // namespace
