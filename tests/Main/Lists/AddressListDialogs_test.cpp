// The address list's dialogs and the card window: the new card's checks in
// order with their texts, the category picker's two refusals and its tree,
// the card window's checks with its own card left out, the sex round trip,
// saving unchanged still sending, one window per card, and hostile texts.
#include "AddrLstDialogs.h"
#include "AddressBookFixture.h"
#include "RecordingWizard.h"
#include "ScriptedPrompts.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_ZoneView.h"
#include "ViewAddrLstItemFrm.h"
#include "ZVS_AddressList.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{

class AddressListDialogs : public ::testing::Test, public AddressBookFixture
{
protected:
    void SetUp() override { LoadStandard(); }
    void TearDown() override { CloseAllViewAddrLstItemForms(); }
    TAddrLstLinks Links()
    {
        TAddrLstLinks links;
        return links;
    }

    TScriptedPrompts Boxes;
};

TEST(AddressListChecks, InOrderWithTheirTexts)
{
    const QStringList taken{"ann", "138"}; // held by another card
    const auto isTaken = [&](const QString &text, bool) {
        return taken.contains(text, Qt::CaseInsensitive);
    };
    const struct {
        QString name, mobile;
        std::optional<TAddrLstRefusal> refusal;
    } cases[] = {
        {"", "139", TAddrLstRefusal{QStringLiteral(u"“真实姓名”不能为空！"), false}},
        {"   ", "", TAddrLstRefusal{QStringLiteral(u"“真实姓名”不能为空！"), false}},
        {" ANN ", "", TAddrLstRefusal{QStringLiteral(u"姓名“ANN”已存在，请重新输入！"), false}},
        {"Bo", " \t", TAddrLstRefusal{QStringLiteral(u"“手机”不能为空！"), true}},
        {"Bo", " 138 ",
         TAddrLstRefusal{QStringLiteral(u"手机号码“138”已存在，请重新输入！"), true}},
        {"Bo", "139", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckAddrLstCard(c.name, c.mobile, isTaken), c.refusal)
            << c.name.toStdString() << '/' << c.mobile.toStdString();
}

TEST_F(AddressListDialogs, TheNewCardIsCheckedAgainstEveryCardAndTrimmed)
{
    TfrmAddAddrLstItem form(Session);
    EXPECT_EQ(form.objectName(), "frmAddAddrLstItem");
    form.show();
    // A name differing only in case and blanks is taken; so is a number.
    form.Fields.edtActualName->SetText(" CARL ");
    form.Fields.edtMobile->SetText("138000010");
    form.btnOKClick();
    form.Fields.edtActualName->SetText(" Eve ");
    form.btnOKClick();
    form.Fields.edtMobile->SetText(" 139 ");
    form.Fields.Edit(&TAddrLstCard::Fax)->SetText("  fax ");
    form.Fields.mmDescription->SetText(" line\nnext ");
    form.Fields.cbSex->SetItemIndex(2);
    EXPECT_EQ(form.ModalResult(), mrNone);
    form.btnOKClick();
    EXPECT_EQ(Boxes.Shown,
              QStringList({QStringLiteral(u"box 姓名“CARL”已存在，请重新输入！"),
                           QStringLiteral(u"box 手机号码“138000010”已存在，请重新输入！")}));
    EXPECT_EQ(form.ModalResult(), mrOk);
    const TAddrLstCard card = form.Card();
    EXPECT_EQ(card.ActualName, "Eve");
    EXPECT_EQ(card.Mobile, "139");
    EXPECT_EQ(card.Fax, "fax");
    EXPECT_EQ(card.Description, "line\nnext");
    EXPECT_EQ(card.Sex, 2);
}

TEST_F(AddressListDialogs, TheCategoryPickerRefusesNoneAndTheCurrentOne)
{
    TfrmSelAddrLstCategory form(Session);
    EXPECT_EQ(form.objectName(), "frmAddrLstCategory");
    form.CurrentCategoryId = 2;
    form.show();
    // Categories only, each open, sorted.
    EXPECT_EQ(AddrLstShape(*form.zvCategorys, nullptr), "C3+[] C1+[C2+[]]");
    form.btnOKClick();
    ASSERT_TRUE(form.SelectCategory(2));
    form.btnOKClick();
    EXPECT_EQ(Boxes.Shown, QStringList({QStringLiteral(u"box 请选择一个分组！"),
                                        QStringLiteral(u"box 请选择一个非当前的分组！")}));
    EXPECT_EQ(form.SelectedCategoryId, -1);
    EXPECT_EQ(form.ModalResult(), mrNone);
    ASSERT_TRUE(form.SelectCategory(3));
    form.btnOKClick();
    EXPECT_EQ(form.SelectedCategoryId, 3);
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_FALSE(form.grab().isNull());
}

TEST_F(AddressListDialogs, TheCardWindowLeavesItsOwnCardOutOfTheChecks)
{
    const struct {
        QString name, mobile;
        QString box; // empty: sent
    } cases[] = {
        {"", "138000013", QStringLiteral(u"box “真实姓名”不能为空！")},
        {"   ", "138000013", QStringLiteral(u"box “真实姓名”不能为空！")},
        {"DAN", "138000013", QStringLiteral(u"box 姓名“DAN”已存在，请重新输入！")},
        {"Carl", " ", QStringLiteral(u"box “手机”不能为空！")},
        {"Carl", "138000014", QStringLiteral(u"box 手机号码“138000014”已存在，请重新输入！")},
        {" carl ", " 138000013 ", QString()}, // itself, in another case
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Boxes.Shown.clear();
        Engine.Sent.clear();
        OpenViewAddrLstItemForm(Session, 13, Links());
        TfrmViewAddrLstItem *form = FindViewAddrLstItemForm(13);
        ASSERT_TRUE(form);
        form->Fields.edtActualName->SetText(c.name);
        form->Fields.edtMobile->SetText(c.mobile);
        form->btnOKClick();
        EXPECT_EQ(Boxes.Shown, c.box.isEmpty() ? QStringList() : QStringList{c.box});
        const auto sent = Engine.SentNamed("AddressList.ModifyAddrLstItem");
        ASSERT_EQ(sent.size(), c.box.isEmpty() ? 1u : 0u);
        if (c.box.isEmpty()) {
            EXPECT_EQ(sent[0]->ReadString("actualname"), "carl");
            EXPECT_EQ(sent[0]->ReadString("mobile"), "138000013");
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(FindViewAddrLstItemForm(13)); // closed after sending
        } else {
            EXPECT_TRUE(FindViewAddrLstItemForm(13));
        }
    }
}

TEST_F(AddressListDialogs, SexRoundTripsAndSavingUnchangedStillSends)
{
    for (const qint16 sex : {0, 1, 2}) {
        SCOPED_TRACE(sex);
        Book.Items[1].Sex = sex;
        Book.Items[1].Texts = {"138000011", "ann@example.com"};
        Load(Book);
        Engine.Sent.clear();
        OpenViewAddrLstItemForm(Session, 11, Links());
        TfrmViewAddrLstItem *form = FindViewAddrLstItemForm(11);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), "frmViewAddrLstItem");
        EXPECT_EQ(form->windowTitle(), QStringLiteral(u"通讯录 - Ann"));
        EXPECT_EQ(form->Fields.cbSex->Items().value(form->Fields.cbSex->ItemIndex()),
                  QStringList({QStringLiteral(u"请选择"), QStringLiteral(u"男"),
                               QStringLiteral(u"女")})[sex]);
        form->btnOKClick();
        const auto sent = Engine.SentNamed("AddressList.ModifyAddrLstItem");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->ReadInt32("itemid"), 11);
        EXPECT_EQ(sent[0]->ReadInt32("sex"), sex);
        EXPECT_EQ(sent[0]->ReadString("email"), "ann@example.com");
        EXPECT_TRUE(Boxes.Shown.isEmpty());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AddressListDialogs, OneWindowPerCardItsEditsKeptNothingForAnUnknownCard)
{
    OpenViewAddrLstItemForm(Session, 10, Links());
    TfrmViewAddrLstItem *form = FindViewAddrLstItemForm(10);
    ASSERT_TRUE(form);
    form->Fields.edtActualName->SetText("typed");
    OpenViewAddrLstItemForm(Session, 10, Links());
    EXPECT_EQ(FindViewAddrLstItemForm(10), form);
    EXPECT_EQ(form->Fields.edtActualName->Text(), "typed");
    OpenViewAddrLstItemForm(Session, 99, Links());
    EXPECT_FALSE(FindViewAddrLstItemForm(99));
    // The required fields are pink.
    EXPECT_EQ(form->Fields.edtMobile->palette().color(QPalette::Base), QColor(255, 223, 238));
    CloseAllViewAddrLstItemForms();
    EXPECT_FALSE(FindViewAddrLstItemForm(10));
}

TEST_F(AddressListDialogs, HostileTextsStayPlainInTheFieldsAndTheBoxes)
{
    const QString hostile = QStringLiteral("<b>x</b>\n<a href=\"file:///etc\">y</a>\r\n") +
                            QString(10000, QChar(u'名'));
    Book.Items[0].ActualName = hostile;
    Book.Items[0].Texts = QStringList(17, hostile);
    Load(Book);
    OpenViewAddrLstItemForm(Session, 10, Links());
    TfrmViewAddrLstItem *form = FindViewAddrLstItemForm(10);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->Fields.mmDescription->Text().startsWith(QStringLiteral("<b>x</b>")));
    EXPECT_GE(form->Fields.mmDescription->Text().size(), 10000);
    EXPECT_FALSE(form->grab().isNull());
    // A second card typed with the same hostile name is refused by name.
    TfrmAddAddrLstItem add(Session);
    add.Fields.edtActualName->SetText(hostile);
    add.Fields.edtMobile->SetText(hostile);
    add.btnOKClick();
    ASSERT_EQ(Boxes.Shown.size(), 1);
    EXPECT_TRUE(Boxes.Shown[0].startsWith(QStringLiteral(u"box 姓名“<b>x</b>")));
    EXPECT_EQ(add.ModalResult(), mrNone);
}

} // namespace
