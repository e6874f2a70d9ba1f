// The combo box: the index/text table with its change count, the
// case-insensitive text lookup, which clicks open the drop-down, the button
// that closes its own open list, a pick a handler may redirect, and a combo
// freed while its list is open.

#include "PopupTestSupport.h"
#include "VTUI_ComboBox.h"
#include "VTUI_ZoneView.h"

using PopupTest::PopupManagerTest;
using PopupTest::WaitForDeferredDeletes;

namespace
{

class ComboBoxTest : public PopupManagerTest
{
protected:
    void SetUp() override
    {
        PopupManagerTest::SetUp();
        FHost.resize(300, 120);
        FCombo = new TVTComboBox(&FHost);
        FCombo->move(10, 10);
        FCombo->SetItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        FCombo->OnChange = [this](QObject *sender) {
            EXPECT_EQ(sender, FCombo);
            ++FChanges;
        };
        ASSERT_TRUE(FormTest::ShowExposed(FHost));
    }

    QPoint ButtonPoint() const { return {FCombo->width() - 12, FCombo->height() / 2}; }
    QPoint TextPoint() const { return {FCombo->width() / 3, FCombo->height() / 2}; }

    QWidget FHost;
    TVTComboBox *FCombo = nullptr;
    int FChanges = 0;
};

} // namespace

TEST_F(ComboBoxTest, ItemIndexTableReportsOneChangePerRealChange)
{
    const struct {
        int Before, Assign, Index;
        const char *Text;
        int Changes;
    } rows[] = {
        {1, 1, 1, "B", 1},   // the item already shown still reports once
        {1, 2, 2, "C", 1},   // another item: once, through the edit
        {1, -1, -1, "", 1},  // the clear: the edit's own change
        {-1, -1, -1, "", 0}, // clearing an empty field changes nothing
        {1, 5, -1, "", 1},   // out of range clears
    };
    for (const auto &row : rows) {
        FCombo->SetItemIndex(row.Before);
        FChanges = 0;
        FCombo->SetItemIndex(row.Assign);
        EXPECT_EQ(FCombo->ItemIndex(), row.Index) << row.Before << "->" << row.Assign;
        EXPECT_EQ(FCombo->Text(), QString::fromLatin1(row.Text))
            << row.Before << "->" << row.Assign;
        EXPECT_EQ(FChanges, row.Changes) << row.Before << "->" << row.Assign;
    }
}

TEST_F(ComboBoxTest, TextLookupIgnoresCaseAndItemsKeepTheIndex)
{
    FCombo->SetText(QStringLiteral("b"));
    EXPECT_EQ(FCombo->ItemIndex(), 1);
    FCombo->SetText(QStringLiteral("zzz"));
    EXPECT_EQ(FCombo->ItemIndex(), -1);
    EXPECT_EQ(FCombo->Text(), QStringLiteral("zzz"));

    FCombo->SetItemIndex(2);
    FCombo->SetItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    EXPECT_EQ(FCombo->ItemIndex(), 2);
    EXPECT_EQ(FCombo->Text(), QStringLiteral("z"));
    FCombo->SetItems({QStringLiteral("only")});
    EXPECT_EQ(FCombo->ItemIndex(), -1);
    EXPECT_EQ(FCombo->Text(), QString());

    // A hint is no text: setting it reports no change.
    FChanges = 0;
    FCombo->SetInputHint(QStringLiteral("请选择"));
    EXPECT_EQ(FChanges, 0);
    EXPECT_EQ(FCombo->Text(), QString());
}

TEST_F(ComboBoxTest, ClickRoutingOpensTheListWhereItShould)
{
    const struct {
        bool EditMode;
        bool OnButton;
        bool Opens;
    } rows[] = {
        {true, true, true}, {true, false, false}, {false, true, true}, {false, false, true}};
    for (const auto &row : rows) {
        FCombo->SetEditMode(row.EditMode);
        // Off the button in edit mode means the combo's own strip left of
        // it, not the inner edit.
        const QPoint at = row.OnButton   ? ButtonPoint()
                          : row.EditMode ? QPoint(1, FCombo->height() / 2)
                                         : TextPoint();
        FormTest::Click(*FCombo, at);
        EXPECT_EQ(FCombo->PopupList() != nullptr, row.Opens) << row.EditMode << row.OnButton;
        CloseAll();
        EXPECT_EQ(FCombo->PopupList(), nullptr);
    }
}

TEST_F(ComboBoxTest, ListOpensBelowTheComboAndItsButtonClosesIt)
{
    FormTest::Click(*FCombo, ButtonPoint());
    TfrmPopupList *list = FCombo->PopupList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->pos(), FCombo->mapToGlobal(QPoint(0, FCombo->height() + 1)));
    EXPECT_EQ(list->ZoneView()->height(), 3 * TfrmPopupList::ItemHeight);
    EXPECT_TRUE(FCombo->ButtonDown());

    // The second click on the button closes the list and opens none.
    FormTest::Click(*FCombo, ButtonPoint());
    WaitForDeferredDeletes();
    EXPECT_EQ(FCombo->PopupList(), nullptr);
    EXPECT_TRUE(PopupFormManager()->PopupForms().isEmpty());
    EXPECT_FALSE(FCombo->ButtonDown());

    // And the third opens it again.
    FormTest::Click(*FCombo, ButtonPoint());
    EXPECT_NE(FCombo->PopupList(), nullptr);
}

TEST_F(ComboBoxTest, OwnerPopupReplacesTheListAndKeepsTheButtonDown)
{
    int dropDowns = 0;
    FCombo->OnDropDown = [&](QObject *sender) {
        EXPECT_EQ(sender, FCombo);
        ++dropDowns;
    };
    FormTest::Click(*FCombo, ButtonPoint());
    EXPECT_EQ(dropDowns, 1);
    EXPECT_EQ(FCombo->PopupList(), nullptr);

    QWidget outer;
    FCombo->SetOuterPopupList(&outer);
    EXPECT_TRUE(FCombo->ButtonDown());
    FCombo->SetOuterPopupList(nullptr);
    EXPECT_FALSE(FCombo->ButtonDown());
}

TEST_F(ComboBoxTest, PickHandlerMayRedirectTheIndex)
{
    QObject *pickSender = nullptr;
    FCombo->OnSelectedItem = [&](QObject *sender, int &index) {
        pickSender = sender;
        EXPECT_EQ(index, 0);
        index = 2;
    };
    FormTest::Click(*FCombo, ButtonPoint());
    QPointer<TfrmPopupList> list = FCombo->PopupList();
    ASSERT_TRUE(list);
    TVTZoneView &view = *list->ZoneView();
    view.repaint();
    FormTest::Click(view, QPoint(view.width() / 2, TfrmPopupList::ItemHeight / 2));
    EXPECT_EQ(pickSender, list.data());
    EXPECT_EQ(FCombo->ItemIndex(), 2);
    EXPECT_EQ(FCombo->Text(), QStringLiteral("C"));
    WaitForDeferredDeletes();
    EXPECT_FALSE(list);
    EXPECT_EQ(FCombo->PopupList(), nullptr);
}

TEST_F(ComboBoxTest, FreedWhileItsListIsOpen)
{
    FormTest::Click(*FCombo, ButtonPoint());
    QPointer<TfrmPopupList> list = FCombo->PopupList();
    ASSERT_TRUE(list);
    delete FCombo;
    FCombo = nullptr;
    EXPECT_FALSE(list && list->isVisible());
    WaitForDeferredDeletes();
    EXPECT_FALSE(list);
}
