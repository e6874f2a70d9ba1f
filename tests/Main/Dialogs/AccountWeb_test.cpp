// The registration and password-recovery windows on the browser engine,
// against pages of a loopback web server: the page's link to its success
// address reaches the login parameters and closes the window, a web link
// opens outside, and hostile pseudo addresses open and run nothing.
#include "AccountWebFrm.h"
#include "ClientSession.h"
#include "PeerWebPages.h"
#include "TestWait.h"
#include "VTUI_WebBrowser.h"
#include "VTUI_WebLink.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace
{

using namespace std::chrono_literals;

// The engine's first start can take many seconds on a busy machine.
constexpr auto EngineLimit = 90s;

class AccountWeb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Pages.Start());
        FPrevious = SetUrlOpener([this](const QUrl &url) {
            Opened.append(url.toString());
            return true;
        });
        QObject::connect(&Session, &TClientSession::LoginParamsOffered,
                         [this](const TLoginParams &params) { Offered.append(params.LoginName); });
    }
    void TearDown() override
    {
        SetUrlOpener(FPrevious);
        Pages.Stop();
    }

    // Opens the page's window on a page whose script clicks targets.
    QPointer<TfrmAccountWeb> Open(TAccountPage page, const QStringList &targets)
    {
        const QString path = QStringLiteral("/account/");
        Pages.SetPage(path, TestPeer::TPeerWebPages::AccountPage(targets, true));
        if (page == TAccountPage::Register)
            OpenRegisterForm(Session, Pages.Url(path));
        else
            OpenForgetPWDForm(Session, Pages.Url(path));
        return AccountWebForm(page);
    }

    TestPeer::TPeerWebPages Pages;
    // The pages need no records; the empty session carries only the login offer.
    TClientSession Session;
    QStringList Opened;
    QStringList Offered;

private:
    TUrlOpener FPrevious;
};

TEST_F(AccountWeb, ASuccessLinkHandsTheNewAccountToTheLoginAndCloses)
{
    QPointer<TfrmAccountWeb> form =
        Open(TAccountPage::Register, {QStringLiteral("about:success_10087")});
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmRegister"));
    EXPECT_TRUE(form->WebBrowser->PageScriptEnabled());
    ASSERT_TRUE(TestWait::WaitUntil([&] { return form.isNull(); }, EngineLimit))
        << Pages.Requests().join(u' ').toStdString();
    EXPECT_EQ(Offered, QStringList{QStringLiteral("10087")});
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Pages.Requests().first(), QStringLiteral("/account/"));
}

// Hostile pseudo addresses are passed over; the web link after them opens
// outside and ends the page. The recovery page offers no login.
TEST_F(AccountWeb, OnlyAStrictWebAddressLeavesTheProgram)
{
    const QString web = Pages.Url(QStringLiteral("/elsewhere"));
    QPointer<TfrmAccountWeb> form =
        Open(TAccountPage::ForgetPWD,
             {QStringLiteral("about:javascript:document.title='ran'"),
              QStringLiteral("about:file:///etc/passwd"), QStringLiteral("about:") + web});
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmForgetPWD"));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return form.isNull(); }, EngineLimit));
    EXPECT_EQ(Opened, QStringList{web});
    EXPECT_TRUE(Offered.isEmpty());
    EXPECT_FALSE(Pages.Requests().contains(QStringLiteral("/elsewhere")));
}

} // namespace
