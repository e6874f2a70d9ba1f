// The server list: the entry dialog's checks, adding, changing and removing
// entries (each written at once), two open lists following each other, and
// a hostile server-list file.
#include "AddNetworkFrm.h"
#include "DialogTestSupport.h"
#include "NetworkFrm.h"
#include "NetworkListPanel.h"
#include "TestWait.h"
#include "VTUI_Edits.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace
{

using namespace DialogTests;

TEST(AddNetworkDialog, ChecksWhatIsTypedAndTakesEnterAsOK)
{
    struct TRow {
        const char *Name, *Address, *Port;
        bool Accepted;
        const char16_t *Box;
        const char16_t *WantName, *WantAddress;
        int WantPort;
    };
    const TRow rows[] = {
        {"", "127.0.0.1", "5801", false, u"box 网络名称不能为空！", u"", u"", 0},
        {"   ", "127.0.0.1", "5801", false, u"box 网络名称不能为空！", u"", u"", 0},
        {"Office", "   ", "5801", false, u"box 服务器不能为空！", u"", u"", 0},
        {" Office ", " host.example ", "6000", true, nullptr, u"Office", u"host.example", 6000},
        {"A", "h", "", true, nullptr, u"A", u"h", 5801},
        {"A", "h", "x-y", true, nullptr, u"A", u"h", 5801}, // letters never go in
        {"A", "h", "0", true, nullptr, u"A", u"h", 5801},
        {"A", "h", "99999", true, nullptr, u"A", u"h", 5801},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name + std::string("|") + row.Address + "|" + row.Port);
        TScriptedPrompts prompts;
        TfrmAddNetwork form;
        EXPECT_EQ(form.edtPort->Text(), QStringLiteral("5801")); // the default shows
        form.edtPort->clear();
        Type(*form.edtNetworkName, QString::fromUtf8(row.Name));
        Type(*form.edtAddress, QString::fromUtf8(row.Address));
        Type(*form.edtPort, QString::fromUtf8(row.Port));
        // Enter in the port edit, as anywhere in the dialog.
        PressEnter(*form.edtPort);
        EXPECT_EQ(form.ModalResult(), row.Accepted ? mrOk : mrNone);
        EXPECT_EQ(prompts.Shown,
                  row.Box ? QStringList{QString::fromUtf16(row.Box)} : QStringList());
        if (!row.Accepted)
            continue;
        EXPECT_EQ(form.GetNetworkName(), QString::fromUtf16(row.WantName));
        EXPECT_EQ(form.GetAddress(), QString::fromUtf16(row.WantAddress));
        EXPECT_EQ(form.GetPort(), row.WantPort);
    }
}

TEST(AddNetworkDialog, KeepsAtMostFiftyCharacters)
{
    TfrmAddNetwork form;
    Type(*form.edtNetworkName, QString(60, u'名'));
    Type(*form.edtAddress, QString(60, u'a'));
    EXPECT_EQ(form.GetNetworkName().size(), 50);
    EXPECT_EQ(form.GetAddress().size(), 50);
}

class NetworkList : public SessionFixture
{
protected:
    // The entry dialog answers at once: filled by fill, then OK.
    static void AnswerWith(TNetworkListPanel &panel, const QString &name, const QString &address,
                           const QString &port)
    {
        panel.RunEntryDialog = [=](TfrmAddNetwork &form) {
            form.edtNetworkName->SetText(name);
            form.edtAddress->SetText(address);
            form.edtPort->SetText(port);
            form.btnOKClick();
            return form.ModalResult();
        };
    }
    QString FileText() { return ReadUtf16(QStringLiteral("Config/Network.xml")); }
};

TEST_F(NetworkList, AddingAnEntryWritesTheFileAtOnce)
{
    Seed({Entry(QStringLiteral("Office"), QStringLiteral("10.0.0.1"), 5801)});
    TNetworkListPanel panel(*Session);
    AnswerWith(panel, QStringLiteral(" Lab "), QStringLiteral(" 127.0.0.1 "), QString());
    panel.btnAddNetworkClick();
    ASSERT_EQ(Options().Items().size(), 2);
    const TNetworkItem added = Options().Items().at(1);
    EXPECT_EQ(added.NetworkName, QStringLiteral("Lab"));
    EXPECT_EQ(added.Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(added.Port, 5801);
    EXPECT_TRUE(FileText().contains(QStringLiteral("<NetworkName>Lab</NetworkName>")));
    EXPECT_EQ(panel.ShownItems().size(), 2);

    // Cancelled: nothing changes.
    panel.RunEntryDialog = [](TfrmAddNetwork &) { return int(mrCancel); };
    panel.btnAddNetworkClick();
    EXPECT_EQ(Options().Items().size(), 2);
}

TEST_F(NetworkList, ChangingAnEntryKeepsItsProxyAndLocalPort)
{
    TNetworkItem office = Entry(QStringLiteral("Office"), QStringLiteral("10.0.0.1"), 5801);
    office.LocalPort = 7000;
    office.ProxyType = 2;
    office.ProxyAddress = QStringLiteral("proxy.example");
    office.ProxyPort = 1080;
    office.Username = QStringLiteral("bob");
    office.Password = QStringLiteral("secret");
    office.Domain = QStringLiteral("corp");
    Seed({office});
    TNetworkListPanel panel(*Session);
    AnswerWith(panel, QStringLiteral("Office 2"), QStringLiteral("10.0.0.2"),
               QStringLiteral("6001"));
    panel.ChangeNetworkItem(0);

    Options().LoadData(); // as the file holds it
    ASSERT_EQ(Options().Items().size(), 1);
    TNetworkItem want = office;
    want.NetworkName = QStringLiteral("Office 2");
    want.Address = QStringLiteral("10.0.0.2");
    want.Port = 6001;
    EXPECT_TRUE(Options().Items().at(0).SameStoredFields(want));
}

TEST_F(NetworkList, RemovingAsksAndWithoutASelectionSaysSo)
{
    Seed({Entry(QStringLiteral("Office"), QStringLiteral("10.0.0.1"), 5801),
          Entry(QStringLiteral("Lab"), QStringLiteral("10.0.0.2"), 5801)});
    TNetworkListPanel panel(*Session);

    panel.btnRemoveNetworkClick();
    EXPECT_EQ(Prompts.Shown, QStringList{QStringLiteral(u"box 请选择要删除的网络！")});
    EXPECT_EQ(Options().Items().size(), 2);

    Prompts.Shown.clear();
    panel.SelectIndex(1);
    Prompts.BoxAnswer = mrNo;
    panel.btnRemoveNetworkClick();
    EXPECT_EQ(Prompts.Shown, QStringList{QStringLiteral(u"box 是否删除网络\"Lab\"？")});
    EXPECT_EQ(Options().Items().size(), 2);

    Prompts.BoxAnswer = mrYes;
    panel.btnRemoveNetworkClick();
    ASSERT_EQ(Options().Items().size(), 1);
    EXPECT_EQ(Options().Items().at(0).NetworkName, QStringLiteral("Office"));
}

TEST_F(NetworkList, RemovingEveryEntryWritesAListWithoutItems)
{
    Seed({Entry(QStringLiteral("Office"), QStringLiteral("10.0.0.1"), 5801),
          Entry(QStringLiteral("Lab"), QStringLiteral("10.0.0.2"), 5801)});
    TNetworkListPanel panel(*Session);
    for (int i = 0; i < 2; ++i) {
        panel.SelectIndex(0);
        panel.btnRemoveNetworkClick();
    }
    EXPECT_TRUE(Options().Items().isEmpty());
    EXPECT_TRUE(panel.ShownItems().isEmpty());
    const QString file = FileText();
    EXPECT_TRUE(file.contains(QStringLiteral("Network"))) << file.toStdString();
    EXPECT_FALSE(file.contains(QStringLiteral("Item"))) << file.toStdString();
    // The next reading falls back to the built-in entry.
    Options().LoadData();
    ASSERT_EQ(Options().Items().size(), 1);
    EXPECT_TRUE(Options().Items().at(0).SameStoredFields(TNetworkOptions::DefaultItem()));
}

// Two lists open at once (the server-list window and the settings page):
// an entry removed in one leaves the other, which keeps drawing safely and
// keeps its selection on the entry it chose.
TEST_F(NetworkList, TwoOpenListsFollowEachOther)
{
    Seed({Entry(QStringLiteral("Office"), QStringLiteral("10.0.0.1"), 5801),
          Entry(QStringLiteral("Lab"), QStringLiteral("10.0.0.2"), 5801),
          Entry(QStringLiteral("Home"), QStringLiteral("10.0.0.3"), 5801)});
    TNetworkListPanel first(*Session);
    TNetworkListPanel second(*Session);
    first.show();
    second.show();
    second.SelectIndex(2); // Home
    first.SelectIndex(0);
    first.btnRemoveNetworkClick();

    ASSERT_EQ(second.ShownItems().size(), 2);
    EXPECT_EQ(second.ShownItems().at(0).NetworkName, QStringLiteral("Lab"));
    EXPECT_EQ(second.SelectedIndex(), 1); // still Home
    EXPECT_FALSE(second.grab().isNull());
    // The first list removes an entry while the second one's entry dialog
    // is open: the change still lands on the entry it was asked for.
    second.RunEntryDialog = [&](TfrmAddNetwork &form) {
        first.SelectIndex(0);
        first.btnRemoveNetworkClick(); // Lab
        form.edtNetworkName->SetText(QStringLiteral("Home 2"));
        form.btnOKClick();
        return form.ModalResult();
    };
    second.ChangeNetworkItem(1);
    ASSERT_EQ(first.ShownItems().size(), 1);
    EXPECT_EQ(first.ShownItems().at(0).NetworkName, QStringLiteral("Home 2"));
    EXPECT_EQ(first.ShownItems().at(0).Address, QStringLiteral("10.0.0.3"));
}

// The login's thread may replace the list (a reload, the default entry):
// the lists hear of it on the main thread.
TEST_F(NetworkList, AChangeOnAnotherThreadReachesTheListsOnTheMainThread)
{
    TNetworkListPanel panel(*Session);
    QThread *heard = nullptr;
    QObject::connect(Session.get(), &TClientSession::NetworkOptionsChanged,
                     [&] { heard = QThread::currentThread(); });
    std::thread worker([&] {
        Options().SetItems({Entry(QStringLiteral("Far"), QStringLiteral("10.9.9.9"), 5801)});
    });
    worker.join();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return heard != nullptr; }));
    EXPECT_EQ(heard, QCoreApplication::instance()->thread());
    ASSERT_EQ(panel.ShownItems().size(), 1);
    EXPECT_EQ(panel.ShownItems().at(0).NetworkName, QStringLiteral("Far"));
}

// Rows for the scripted driver: each entry's three fields, activated as by a
// double click.
TEST_F(NetworkList, RowsReachTheEntryDialog)
{
    Seed({Entry(QStringLiteral("Office"), QStringLiteral("10.0.0.1"), 5801)});
    TNetworkListPanel panel(*Session);
    const auto rows = panel.zvNetworkItems->ActivationRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Key, QStringLiteral("1:0"));
    EXPECT_EQ(rows[0].Text,
              QStringLiteral(u"网络名称: Office 服务器(域名/IP): 10.0.0.1 端口: 5801"));
    QString caption;
    panel.RunEntryDialog = [&](TfrmAddNetwork &form) {
        caption = form.windowTitle();
        EXPECT_EQ(form.GetAddress(), QStringLiteral("10.0.0.1"));
        return int(mrCancel);
    };
    EXPECT_TRUE(panel.zvNetworkItems->ActivateRow(rows[0].Key));
    EXPECT_EQ(caption, QStringLiteral(u"修改网络"));
    EXPECT_FALSE(panel.zvNetworkItems->ActivateRow(QStringLiteral("1:7")));
}

TEST_F(NetworkList, AHostileFileIsShownAsText)
{
    const QString markup = QStringLiteral("<b>bold</b><a href=\"file:///etc/passwd\">x</a>");
    WriteUtf16(QStringLiteral("Config/Network.xml"),
               QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Network>"
                              "<Item><NetworkName>%1</NetworkName><Address>%2</Address>"
                              "<Port>-5</Port></Item>"
                              "<Item><NetworkName>%3</NetworkName><Port>99999999999999</Port>"
                              "<LocalPort>abc</LocalPort></Item>"
                              "<Item/><Item><Item><Port>1</Port></Item></Item></Network>")
                   .arg(markup.toHtmlEscaped(), QString(100000, u'a'), QString(5000, u'名')));
    Options().LoadData();
    TNetworkListPanel panel(*Session);
    panel.show();
    ASSERT_EQ(panel.ShownItems().size(), Options().Items().size());
    EXPECT_EQ(panel.ShownItems().at(0).NetworkName, markup);
    EXPECT_FALSE(panel.grab().isNull());
    EXPECT_EQ(panel.zvNetworkItems->ActivationRows().size(), size_t(panel.ShownItems().size()));
}

TEST_F(NetworkList, OneServerListWindowAtATime)
{
    OpenNetworkForm(*Session);
    QPointer<TfrmNetwork> form = NetworkForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmNetwork"));
    OpenNetworkForm(*Session);
    EXPECT_EQ(NetworkForm(), form.data());
    CloseNetworkForm();
    EXPECT_TRUE(TestWait::WaitUntil([&] { return form.isNull(); }));
    EXPECT_EQ(NetworkForm(), nullptr);
}

} // namespace
