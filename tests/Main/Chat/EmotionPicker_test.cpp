// The emotion picker: its pages and their layout, what a choice reports,
// groups sharing a page, and the manage button closing the picker.

#include "EmotionFixtures.h"
#include "EmotionLayout.h"
#include "SelEmotionFrm.h"
#include "TestWait.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneView.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

using namespace EmotionLayout;

namespace
{

class EmotionPicker : public EmotionFolder
{
protected:
    void TearDown() override { ResourceManager().Emotions.clear(); }

    // A picker with both timers run.
    TfrmSelEmotion *Open()
    {
        auto *picker = new TfrmSelEmotion(Session, nullptr);
        Pickers.append(picker);
        picker->OnChange = [this](QObject *sender) {
            auto *p = static_cast<TfrmSelEmotion *>(sender);
            Changes.append({p->SelectedCode, p->SelectedName, p->SelectedIndex, p->SelectedFile});
        };
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] { return picker->SystemBoxCount() == BoxCount && !picker->LoadCustomPending(); }));
        return picker;
    }
    void TearDownPickers()
    {
        for (const auto &picker : Pickers)
            delete picker.data();
    }
    ~EmotionPicker() override { TearDownPickers(); }

    struct TChange {
        QString Code, Name;
        int Index;
        QString File;
    };
    QList<TChange> Changes;
    QList<QPointer<TfrmSelEmotion>> Pickers;
};

int UsedSlots(const std::vector<TEmotionLine> &lines)
{
    int used = 0;
    for (const TEmotionLine &line : lines)
        used += int(std::count(line.Used.begin(), line.Used.end(), true));
    return used;
}

} // namespace

TEST(EmotionLayout, BuiltInBoxesAndSlotsLieWhereTheyBelong)
{
    EXPECT_EQ(BuiltInBoxRect(0), QRect(2, 2, 30, 30));
    EXPECT_EQ(BuiltInBoxRect(12), QRect(362, 2, 30, 30));
    EXPECT_EQ(BuiltInBoxRect(77), QRect(362, 152, 30, 30));
    EXPECT_EQ(BuiltInBoxRect(78), QRect(2, 182, 30, 30)); // the seventh row
    EXPECT_FALSE(IsLongPage(4));
    EXPECT_TRUE(IsLongPage(5));

    const QPoint at(10, 100);
    const TSlotRects shortSlot = SlotRects(at, 2, false);
    EXPECT_EQ(shortSlot.Frame, QRect(10 + 84 + 9 - 1, 107, 40, 40));
    EXPECT_EQ(shortSlot.Picture, QRect(103, 108, 38, 38));
    EXPECT_EQ(shortSlot.Hit, QRect(103, 108, 38, 38));
    const TSlotRects longSlot = SlotRects(at, 2, true);
    EXPECT_EQ(longSlot.Frame, QRect(95, 101, 40, 40));
    EXPECT_EQ(longSlot.Picture, QRect(96, 102, 38, 38));
    EXPECT_EQ(longSlot.Hit, QRect(96, 102, 38, 36));

    std::vector<TEmotionLine> lines;
    for (int i = 0; i < 37; ++i)
        AppendToPage(lines, {0, i});
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].FirstFreeSlot(), 1);
    EXPECT_EQ(SlotAt(lines[4], at, QPoint(at.x() + 9, at.y() + 8), false), 0);
    EXPECT_EQ(SlotAt(lines[4], at, QPoint(at.x() + 42 + 9, at.y() + 8), false), -1); // unused
}

TEST_F(EmotionPicker, BuiltInPageHasSeventyNineBoxesAndOnlyFilledOnesChoose)
{
    for (int i = 0; i < 3; ++i) {
        auto image = std::make_shared<QImage>(24, 24, QImage::Format_ARGB32);
        image->fill(Qt::yellow);
        ResourceManager().Emotions.push_back({QStringLiteral("[EM]e%1[/EM]").arg(i),
                                              QStringLiteral("e%1").arg(i), i, image,
                                              Root + QStringLiteral("e%1.gif").arg(i)});
    }
    TfrmSelEmotion *picker = Open();
    EXPECT_EQ(picker->size(), QSize(PickerWidth, PickerHeight));
    EXPECT_EQ(picker->SystemBox(78)->geometry(), QRect(2, 182, 30, 30));
    EXPECT_TRUE(picker->SystemBox(2)->HasImage());
    EXPECT_FALSE(picker->SystemBox(3)->HasImage());
    EXPECT_FALSE(picker->SystemBox(3)->ShowActiveFrame());
    EXPECT_EQ(picker->CustomPageCount(), 0); // no file

    picker->OnEmotionImageBoxClick(40);
    EXPECT_TRUE(Changes.isEmpty());
    picker->OnEmotionImageBoxClick(2);
    ASSERT_EQ(Changes.size(), 1);
    EXPECT_EQ(Changes[0].Code, QStringLiteral("[EM]e2[/EM]"));
    EXPECT_EQ(Changes[0].Index, 2);
    EXPECT_EQ(Changes[0].File, Root + QStringLiteral("e2.gif"));
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(EmotionPicker, CustomPagesSwitchLayoutAfterThirtySixAndAPickGivesTheFile)
{
    Write(MakeGroups({{QStringLiteral("short"), 36},
                      {QStringLiteral("long"), 37},
                      {QStringLiteral("none"), 0}}));
    TfrmSelEmotion *picker = Open();
    ASSERT_EQ(picker->CustomPageCount(), 3);
    EXPECT_EQ(picker->CustomPage(1)->Caption(), QStringLiteral("long"));
    EXPECT_EQ(picker->CustomPageLines(0).size(), 4u);
    EXPECT_EQ(picker->CustomPageLines(1).size(), 5u);
    EXPECT_TRUE(picker->CustomPageLines(2).empty());
    EXPECT_EQ(picker->CustomPageView(1)->GetTotalZoneCount(false), 5);

    picker->ChooseCustom(1, 4, 0);
    ASSERT_EQ(Changes.size(), 1);
    EXPECT_EQ(Changes[0].Index, CustomEmotionIndex);
    EXPECT_EQ(Changes[0].Code, QStringLiteral("p72.png"));
    EXPECT_EQ(Changes[0].Name, Changes[0].Code);
    EXPECT_EQ(Changes[0].File, CustomEmotions::PictureFolder(Root) + QStringLiteral("p72.png"));
}

TEST_F(EmotionPicker, GroupsOfOneNameShareAPageWithoutOverwritingAndBrokenPicturesKeepTheirFrame)
{
    TEmotionGroups groups = MakeGroups({{QStringLiteral("Fun"), 7},
                                        {QStringLiteral("fUN"), 5},
                                        {QString::fromUtf16(CustomEmotions::SystemGroupName), 1}});
    // The second picture of the first group does not decode.
    TestFiles::WriteFile(groups[0].Images[1].Path, "broken");
    Write(groups);
    TfrmSelEmotion *picker = Open();
    ASSERT_EQ(picker->CustomPageCount(), 2);
    const auto &lines = picker->CustomPageLines(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(UsedSlots(lines), 12);
    EXPECT_EQ(lines[1].Slots[2].Group, 1);
    EXPECT_EQ(lines[1].Slots[2].Image, 4);
    EXPECT_EQ(picker->CustomPageLines(1).size(), 1u);

    // Drawn: the broken slot shows its frame, the slots after it their pictures.
    TVTZoneView *view = picker->CustomPageView(0);
    view->resize(390, 180);
    const QImage shot = view->grab().toImage();
    const TSlotRects broken = SlotRects(QPoint(0, 0), 1, false);
    const TSlotRects after = SlotRects(QPoint(0, 0), 2, false);
    EXPECT_EQ(shot.pixelColor(broken.Frame.topLeft()), QColor(0xF2, 0xE8, 0xD6));
    EXPECT_EQ(shot.pixelColor(broken.Picture.center()), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(after.Picture.center()), QColor(40, 160, 40));
}

// The manage button closes the picker before the manager shows: left open
// (stay-on-top), it would cover the middle of the manager's lists. The
// manager belongs to the picker's window, not to the picker.
TEST_F(EmotionPicker, TheManageButtonClosesThePickerBeforeTheManagerShows)
{
    Write(MakeGroups({{QStringLiteral("one"), 1}}));
    QWidget window;
    QPointer<TfrmSelEmotion> picker = new TfrmSelEmotion(Session, &window);
    picker->show();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !picker->LoadCustomPending(); }));
    bool managerShown = false, pickerShown = true;
    QWidget *managerOwner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget *manager = QApplication::activeModalWidget();
        managerShown = manager && manager->objectName() == QStringLiteral("frmEmotionMng");
        pickerShown = picker && picker->isVisible();
        if (manager) {
            managerOwner = manager->parentWidget();
            manager->close();
        }
    });
    picker->pgctrlClientAttachBtnClick();
    EXPECT_TRUE(managerShown);
    EXPECT_FALSE(pickerShown);
    EXPECT_EQ(managerOwner, &window);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return !picker; }));
}
