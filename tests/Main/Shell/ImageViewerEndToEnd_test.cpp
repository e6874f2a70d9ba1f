// The picture viewer in the real program on a private X server, without a
// window manager and under openbox, with the real pointer and keyboard
// (xdotool): a picture sent in a chat, double-clicked in the transcript,
// shows in the viewer; the viewer closed by Escape and by its close button
// gives the keyboard back to the chat's input, where the next letters land.
#include "XDemoRun.h"

#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Viewer = QStringLiteral("frmImageViewer");

class TImageViewerRun : public TXDemoRun
{
public:
    using TXDemoRun::TXDemoRun;

private:
    void Play() override
    {
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        FInput = FChat + QStringLiteral("/edtInput");
        ASSERT_TRUE(SendPicture());
        for (const TClose close : {TClose::Escape, TClose::Button})
            ViewerClosed(close);
    }

    enum class TClose { Escape, Button };

    bool ClickInto(const QString &name) { return FDesktop.ClickInto(Client(), name); }

    // The chat with a picture of the user's in its transcript, its input
    // empty and with the keyboard. The picture is taller than the
    // transcript: with the transcript at its end it fills the view's middle.
    ::testing::AssertionResult SendPicture()
    {
        if (!FFolder.isValid())
            return ::testing::AssertionFailure() << "no folder";
        const QString file = FFolder.filePath(QStringLiteral("tall.png"));
        QImage picture(300, 1400, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        if (!picture.save(file))
            return ::testing::AssertionFailure() << "no picture";
        if (::testing::AssertionResult opened = FDemo.OpenChatWindow(FColleague); !opened)
            return opened;
        if (!PlaceBesideMain(FChat) || !ClickInto(FInput) || !WaitForActive(FChat))
            return ::testing::AssertionFailure()
                   << "no keyboard in the chat: " << Active().toStdString();
        if (Client().Ask(QStringLiteral("choose ") + file) != Ok ||
            !ClickInto(FChat + QStringLiteral("/btnInsertImages")))
            return ::testing::AssertionFailure() << "no picture chosen";
        // The picture stands in the input as an object; sent by Return.
        if (!TestWait::WaitUntil([&] { return !Text(FInput).isEmpty(); }, WindowPatience) ||
            !FDesktop.Key(QStringLiteral("Return")) || !WaitForText(FInput, QString()))
            return ::testing::AssertionFailure() << "not sent: " << Text(FInput).toStdString()
                                                 << "; the keyboard in " << Active().toStdString();
        return ::testing::AssertionSuccess();
    }

    // A double click on the picture in the transcript, again until the
    // viewer shows (the transcript reads the picture in the background).
    ::testing::AssertionResult OpenViewer()
    {
        const std::optional<TPlace> transcript =
            PlaceOf(Client(), FChat + QStringLiteral("/ChatBox"));
        if (!transcript)
            return ::testing::AssertionFailure() << "no transcript";
        const QPoint on = transcript->Rect.topLeft() + QPoint(80, transcript->Rect.height() / 2);
        const bool shown = TestWait::WaitUntil(
            [&] {
                FDesktop.Do({QStringLiteral("mousemove"), QString::number(on.x()),
                             QString::number(on.y()), QStringLiteral("click"),
                             QStringLiteral("--repeat"), QStringLiteral("2"),
                             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
                return TestWait::WaitUntil([&] { return Windows().contains(Viewer); }, 1500ms);
            },
            WindowPatience);
        if (!shown)
            return ::testing::AssertionFailure()
                   << "no viewer: " << Windows().join(u' ').toStdString();
        if (!WaitForActive(Viewer))
            return ::testing::AssertionFailure()
                   << "no keyboard in the viewer: " << Active().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The viewer closes; letters typed at once and a moment later land in
    // the chat's input, and the chat stays open.
    void ViewerClosed(TClose close)
    {
        SCOPED_TRACE(close == TClose::Escape ? "closed by Escape" : "closed by its close button");
        ASSERT_TRUE(OpenViewer());
        if (close == TClose::Escape) {
            ASSERT_TRUE(FDesktop.Key(QStringLiteral("Escape")));
        } else {
            // The button: 24 pixels square in the window's top right corner.
            const std::optional<TPlace> viewer = PlaceOf(Client(), Viewer);
            ASSERT_TRUE(viewer);
            ASSERT_TRUE(FDesktop.Click(viewer->Rect.topRight() + QPoint(-11, 12)));
        }
        ASSERT_TRUE(WaitForWindow(Viewer, false)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(FDesktop.Type(QStringLiteral("abc"), 30));
        TestWait::PumpFor(1500ms);
        ASSERT_TRUE(FDesktop.Type(QStringLiteral("def"), 30));
        EXPECT_TRUE(WaitForText(FInput, QStringLiteral("abcdef")))
            << Text(FInput).toStdString() << "; the keyboard in " << Active().toStdString();
        EXPECT_EQ(Active().toStdString(), FInput.toStdString());
        ASSERT_TRUE(Windows().contains(FChat)) << "the chat closed";
        ASSERT_TRUE(ClickInto(FInput) && FDesktop.Key(QStringLiteral("ctrl+a")) &&
                    FDesktop.Key(QStringLiteral("Delete")));
        ASSERT_TRUE(WaitForText(FInput, QString())) << Text(FInput).toStdString();
    }

    QTemporaryDir FFolder;
    QString FChat;
    QString FInput;
};

TEST(ImageViewerEndToEnd, WithoutAWindowManager)
{
    TImageViewerRun(false).Run();
}

TEST(ImageViewerEndToEnd, UnderOpenbox)
{
    TImageViewerRun(true).Run();
}

} // namespace
