// The remote-desktop viewer with a fake session: what goes over for the
// mouse and the keys, where the picture stands, full screen, the close
// question and a session that goes away.
#include "ClientSession.h"
#include "RecordingPrompts.h"
#include "RemoteDesktopInput.h"
#include "RemoteDesktopViewer.h"
#include "ScreenToolsTestInput.h"

#include "TestWait.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace ScreenToolsTestInput;

namespace
{

struct TFakeRemoteScreen : IRemoteScreen {
    std::optional<QImage> Picture;
    std::vector<TRemoteDesktopInputRecord> Sent;

    const QImage *Screen() const override { return Picture ? &*Picture : nullptr; }
    void Send(const TRemoteDesktopInputRecord &record) override { Sent.push_back(record); }
};

QImage Filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class RemoteDesktopViewerTest : public ::testing::Test
{
protected:
    RemoteDesktopViewerTest() { Viewer->SetRemoteUserName(QStringLiteral(u"王芳")); }
    ~RemoteDesktopViewerTest() override
    {
        if (Viewer)
            Viewer->OnViewerDestroy = nullptr;
        delete Viewer;
    }

    void Show(const QImage &picture)
    {
        Remote->Picture = picture;
        Viewer->show();
        QEvent repaint{QEvent::Type(WM_REMOTEDESKTOPREPAINT)};
        QApplication::sendEvent(Viewer, &repaint);
    }

    // The viewer is handed its remote-desktop session; the empty client session only hosts the
    // window.
    TClientSession Session;
    std::shared_ptr<TFakeRemoteScreen> Remote = std::make_shared<TFakeRemoteScreen>();
    QPointer<TfrmRemoteDesktopViewer> Viewer = new TfrmRemoteDesktopViewer(Session, Remote);
};

TEST_F(RemoteDesktopViewerTest, AClickSendsLeftDownAndUpAtThePicturePosition)
{
    Show(Filled({1000, 800}, Qt::darkCyan));
    QWidget &image = *Viewer->ImageWidget();
    Click(image, {100, 200});
    ASSERT_EQ(Remote->Sent.size(), 2u);
    EXPECT_EQ(Remote->Sent[0].Message, 513u);
    EXPECT_EQ(Remote->Sent[1].Message, 514u);
    for (const auto &record : Remote->Sent) {
        EXPECT_EQ(record.X, 100);
        EXPECT_EQ(record.Y, 200);
        EXPECT_EQ(record.Button, 0u);
    }
    // The record as it goes on the wire.
    uint8_t bytes[P2PRD::InputRecordSize] = {};
    P2PRD::WriteInputRecord(bytes, Remote->Sent[0]);
    const uint8_t expected[] = {0x01, 0x02, 0, 0, 0, 0, 0, 0, 100, 0, 200, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected)));

    Remote->Sent.clear();
    Click(image, {5, 6}, Qt::MiddleButton);
    EXPECT_TRUE(Remote->Sent.empty());
    Click(image, {7, 8}, Qt::RightButton);
    Mouse(image, QEvent::MouseMove, {9, 10});
    ASSERT_EQ(Remote->Sent.size(), 3u);
    EXPECT_EQ(Remote->Sent[0].Message, 516u);
    EXPECT_EQ(Remote->Sent[1].Message, 517u);
    EXPECT_EQ(Remote->Sent[1].Button, 1u);
    EXPECT_EQ(Remote->Sent[2].Message, 512u);
    EXPECT_EQ(QPoint(Remote->Sent[2].X, Remote->Sent[2].Y), QPoint(9, 10));
}

TEST(RemoteDesktopKeys, QtKeysBecomeTheVirtualKeysOfTheWire)
{
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int VirtualKey;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0x41},
        {Qt::Key_A, Qt::ShiftModifier, 0x41},
        {Qt::Key_7, Qt::NoModifier, 0x37},
        {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        {Qt::Key_F5, Qt::NoModifier, 0x74},
        {Qt::Key_F12, Qt::NoModifier, 0x7B},
        {Qt::Key_Left, Qt::NoModifier, 0x25},
        {Qt::Key_Home, Qt::NoModifier, 0x24},
        {Qt::Key_PageDown, Qt::NoModifier, 0x22},
        {Qt::Key_Insert, Qt::NoModifier, 0x2D},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
        {Qt::Key_Tab, Qt::NoModifier, 0x09},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_Backspace, Qt::NoModifier, 0x08},
        {Qt::Key_Space, Qt::NoModifier, 0x20},
        {Qt::Key_Semicolon, Qt::NoModifier, 0xBA},
        {Qt::Key_Shift, Qt::ShiftModifier, 0x10},
        {Qt::Key_Control, Qt::ControlModifier, 0x11},
        {Qt::Key_Alt, Qt::AltModifier, 0x12},
        {Qt::Key_Meta, Qt::MetaModifier, 0x5B},
        {Qt::Key_CapsLock, Qt::NoModifier, 0x14},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(RemoteVirtualKey(c.Key, c.Modifiers), c.VirtualKey) << std::hex << c.Key;
}

TEST_F(RemoteDesktopViewerTest, EveryKeyPressAndReleaseGoesOverModifiersIncluded)
{
    Show(Filled({400, 300}, Qt::gray));
    Key(*Viewer, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Key(*Viewer, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    Key(*Viewer, QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);
    Key(*Viewer, QEvent::KeyRelease, Qt::Key_Control);
    Key(*Viewer, QEvent::KeyPress, Qt::Key_unknown);
    std::vector<std::pair<uint32_t, uint32_t>> sent;
    for (const auto &record : Remote->Sent)
        sent.emplace_back(record.Message, record.KeyCode);
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {256, 0x11}, {256, 0x09}, {257, 0x09}, {257, 0x11}}));
}

TEST_F(RemoteDesktopViewerTest, ASmallScreenIsCentredAndALargeOneScrolls)
{
    Show(Filled({400, 300}, Qt::gray));
    const QSize client = Viewer->ScrollBox()->viewport()->size();
    EXPECT_EQ(Viewer->ImageWidget()->size(), QSize(400, 300));
    EXPECT_EQ(Viewer->ImageWidget()->pos(),
              QPoint((client.width() - 400) / 2, (client.height() - 300) / 2));

    Remote->Picture = Filled({2000, 1500}, Qt::darkGreen);
    Viewer->RepaintImage();
    EXPECT_EQ(Viewer->ImageWidget()->size(), QSize(2000, 1500));
    EXPECT_EQ(Viewer->ImageWidget()->pos(), QPoint(0, 0));
    Viewer->ScrollBox()->horizontalScrollBar()->setValue(300);
    Viewer->ScrollBox()->verticalScrollBar()->setValue(200);
    EXPECT_EQ(Viewer->ImageWidget()->pos(), QPoint(-300, -200));
    // A pointer position on the picture stays a remote screen position.
    Click(*Viewer->ImageWidget(), {1500, 1200});
    ASSERT_FALSE(Remote->Sent.empty());
    EXPECT_EQ(QPoint(Remote->Sent.back().X, Remote->Sent.back().Y), QPoint(1500, 1200));
}

TEST_F(RemoteDesktopViewerTest, MaximisedItIsFullScreenWithTheTitleStrip)
{
    Show(Filled({400, 300}, Qt::gray));
    EXPECT_FALSE(Viewer->TitleStrip()->isVisible());
    Viewer->showMaximized();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Viewer->TitleStrip()->isVisible(); }));
    EXPECT_TRUE(Viewer->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(Viewer->TitleStrip()->geometry(), QRect((Viewer->width() - 283) / 2, 0, 283, 24));
    Viewer->TitleStrip()->findChild<QAbstractButton *>(QStringLiteral("btnMax"))->click();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !Viewer->TitleStrip()->isVisible(); }));
    EXPECT_FALSE(Viewer->windowState() & Qt::WindowFullScreen);
}

TEST_F(RemoteDesktopViewerTest, CloseAsksFirstAndTellsTheOwnerOnce)
{
    Show(Filled({400, 300}, Qt::gray));
    int told = 0;
    Viewer->OnViewerDestroy = [&](TfrmRemoteDesktopViewer &) { ++told; };
    TRecordingBoxes boxes;
    boxes.Answer = mrNo;
    EXPECT_FALSE(Viewer->close());
    EXPECT_TRUE(Viewer->isVisible());
    EXPECT_EQ(told, 0);
    boxes.Answer = mrYes;
    EXPECT_TRUE(Viewer->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Viewer.isNull());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(boxes.Texts,
              QStringList(2, QStringLiteral(u"关闭窗口，您将结束与 \"王芳\" 的远程协助会话！")));
}

TEST_F(RemoteDesktopViewerTest, WithoutAPictureThePreviousOneStays)
{
    Show(Filled({400, 300}, Qt::red));
    // The session's channel has gone (the session ended meanwhile).
    Remote->Picture.reset();
    QEvent repaint{QEvent::Type(WM_REMOTEDESKTOPREPAINT)};
    QApplication::sendEvent(Viewer, &repaint);
    EXPECT_EQ(Viewer->ImageWidget()->size(), QSize(400, 300));
    EXPECT_EQ(Viewer->ImageWidget()->grab().toImage().pixelColor(10, 10), QColor(Qt::red));
    // A viewer without a session sends nothing and paints nothing.
    TfrmRemoteDesktopViewer alone(Session, nullptr);
    alone.show();
    Click(*alone.ImageWidget(), {1, 1});
    alone.RepaintImage();
}

} // namespace
