// A call's toast is read where it shows: the real program under icewm and
// under fluxbox on 1024×768, the main window kept on top (the option's
// default) and the user at work in it, no chat with the colleague open. The
// colleague calls: the toast shows in the screen's corner, and the X
// server's stacking and frames (not the program's word) show its caption and
// the caller's name with no window over them, the main window's included.
#include "PeerColleague.h"
#include "XDemoRun.h"
#include "XStacking.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace ClientRun;

const QString MainWindow = QStringLiteral("frmMain");

// The windows shown above the one at that lie over area, kept above or not;
// empty when none does.
QString WindowsOver(const TStackingReading &reading, std::vector<TShownFrame>::const_iterator at,
                    const QRect &area, const QHash<QString, QString> &named)
{
    QString over;
    for (auto above = at + 1; above != reading.Shown.end(); ++above)
        if (above->Rect.intersects(area))
            over += FrameName(reading, above->Frame, named) + u' ';
    return over;
}

class TToastRun : public TXDemoRun
{
public:
    explicit TToastRun(const char *manager) : TXDemoRun(true)
    {
        qputenv("VT_TEST_WM", manager);
        FScreenSize = QStringLiteral("1024x768x24");
    }

private:
    void Play() override
    {
        const std::unique_ptr<TestPeer::TPeerColleague> caller = PlayColleague();
        ASSERT_TRUE(caller);
        ASSERT_TRUE(FDesktop.ClickInto(Client(), MainWindow + QStringLiteral("/edtLookupText")));
        ASSERT_TRUE(WaitForActive(MainWindow)) << Active().toStdString();

        ASSERT_TRUE(caller->Call(true));
        const QString toast = QStringLiteral("frmAVChatRequest_%1").arg(FColleague);
        const QString name = toast + QStringLiteral("/lblShowName");
        ASSERT_TRUE(WaitForWindow(toast, true)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return !Text(name).isEmpty(); }, WindowPatience));
        // Where the name lies in the toast (its own layout), and where the
        // server shows the toast.
        TStillPlace still(Client(), toast);
        ASSERT_TRUE(TestWait::WaitUntil([&] { return still(); }, WindowPatience));
        const std::optional<TPlace> window = PlaceOf(Client(), toast);
        const std::optional<TPlace> label = PlaceOf(Client(), name);
        ASSERT_TRUE(window && label);
        const QPoint inToast = label->Rect.topLeft() - window->Rect.topLeft();

        QString why;
        const bool readable = TestWait::WaitUntil(
            [&] {
                QHash<QString, QString> named;
                TStackingReading reading;
                if (!ReadNow(FDesktop, Client(), {toast, MainWindow}, named, reading)) {
                    why = QStringLiteral("not read");
                    return false;
                }
                const QString id = named.key(toast);
                const auto at = ShownAt(reading, id);
                if (at == reading.Shown.end()) {
                    why = QStringLiteral("the toast is not shown");
                    return false;
                }
                // The toast's own window inside its frame: the client's
                // origin as the server has it.
                const std::optional<QRect> shown = ClientRect(id);
                if (!shown || !reading.Screen.contains(at->Rect)) {
                    why = QStringLiteral("the toast is not wholly on the screen");
                    return false;
                }
                const QRect nameArea(shown->topLeft() + inToast, label->Rect.size());
                const QRect caption(
                    at->Rect.topLeft(),
                    QSize(at->Rect.width(), std::min(CaptionHeight, at->Rect.height())));
                const QString over = WindowsOver(reading, at, nameArea.united(caption), named);
                why = QStringLiteral("over the caller's name %1,%2: %3; %4")
                          .arg(nameArea.x())
                          .arg(nameArea.y())
                          .arg(over, QString::fromStdString(DescribeStacking(reading, named)));
                return over.isEmpty();
            },
            WindowPatience);
        EXPECT_TRUE(readable) << why.toStdString();
        ASSERT_TRUE(caller->HangUp());
    }

    // The window's place on the screen as the X server has it.
    std::optional<QRect> ClientRect(const QString &id)
    {
        using namespace XStackingDetail;
        const std::optional<xcb_window_t> window = WindowId(id);
        const TConnection x(FDesktop);
        if (!window || !x.Ok())
            return std::nullopt;
        const TReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(x.X(), xcb_get_geometry(x.X(), *window), nullptr));
        const TReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            x.X(), xcb_translate_coordinates(x.X(), *window, x.Root(), 0, 0), nullptr));
        if (!geometry || !origin)
            return std::nullopt;
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
};

TEST(ToastsEndToEnd, TheCallersNameInSightUnderIcewm)
{
    TToastRun("icewm").Run();
}

TEST(ToastsEndToEnd, TheCallersNameInSightUnderFluxbox)
{
    TToastRun("fluxbox").Run();
}

} // namespace
