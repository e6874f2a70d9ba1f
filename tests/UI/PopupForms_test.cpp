// The popup forms and their manager: which presses close the popups, the
// AutoClose rule, the hide and close events, a close walk that survives
// popups freeing popups and failing WillClose, the foreground watch and the
// delayed reveal.

#include "FormTestSupport.h"
#include "PopupTestSupport.h"
#include "VTUI_PopupForms.h"
#include "VTUI_SkinEvents.h"

#include <QWheelEvent>
#include <stdexcept>

using FormTest::Name;
using PopupTest::PopupManagerTest;
using PopupTest::WaitForDeferredDeletes;

namespace
{

// Counts its WillClose calls; may throw from it or free another popup there.
class TestPopup : public TVTBasePopupForm
{
public:
    using TVTBasePopupForm::TVTBasePopupForm;
    void WillClose() override
    {
        ++WillCloseCount;
        delete FreeOnClose.data();
        if (Throw)
            throw std::runtime_error("will close");
    }
    int WillCloseCount = 0;
    bool Throw = false;
    QPointer<TVTBasePopupForm> FreeOnClose;
};

bool Registered(TVTBasePopupForm *form)
{
    return PopupFormManager()->PopupForms().contains(form);
}

} // namespace

TEST_F(PopupManagerTest, OnlyPressesOutsideTheVisiblePopupsClose)
{
    enum Where { Inside, Outside, InsideHidden };
    enum Kind { Press, Release, DoubleClick, Wheel };
    QWidget window;
    window.setGeometry(0, 0, 400, 300);
    ASSERT_TRUE(FormTest::ShowExposed(window));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        for (Where where : {Inside, Outside, InsideHidden})
            for (Kind kind : {Press, Release, DoubleClick, Wheel}) {
                auto *popup = new TestPopup;
                popup->setGeometry(100, 100, 50, 50);
                popup->show();
                auto *hidden = new TestPopup;
                hidden->setGeometry(300, 200, 50, 50);
                const QPoint global = where == Inside    ? QPoint(120, 120)
                                      : where == Outside ? QPoint(20, 20)
                                                         : QPoint(320, 220);
                QWidget &target = where == Inside ? static_cast<QWidget &>(*popup) : window;
                const QPoint local = target.mapFromGlobal(global);
                if (kind == Wheel) {
                    QWheelEvent event(local, global, {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                                      Qt::NoScrollPhase, false);
                    QApplication::sendEvent(&target, &event);
                } else {
                    const QEvent::Type type = kind == Press     ? QEvent::MouseButtonPress
                                              : kind == Release ? QEvent::MouseButtonRelease
                                                                : QEvent::MouseButtonDblClick;
                    FormTest::SendMouse(target, type, local, button, button, global);
                }
                const bool closes = kind == Press && where != Inside;
                EXPECT_EQ(!Registered(popup), closes)
                    << "button " << button << " where " << where << " kind " << kind;
                EXPECT_EQ(popup->WillCloseCount, closes ? 1 : 0);
                EXPECT_EQ(popup->isVisible(), !closes);
                CloseAll();
            }
}

TEST_F(PopupManagerTest, NonClientPressOutsideCloses)
{
    QWidget window;
    window.setGeometry(0, 0, 200, 200);
    auto *popup = new TestPopup;
    popup->setGeometry(300, 300, 40, 40);
    popup->show();
    FormTest::SendMouse(window, QEvent::NonClientAreaMouseButtonPress, {5, 5}, Qt::LeftButton,
                        Qt::LeftButton, {5, 5});
    EXPECT_FALSE(Registered(popup));
}

TEST_F(PopupManagerTest, AutoCloseAndTheHideAndCloseEvents)
{
    TVTPopupFormManager &manager = *PopupFormManager();
    QPointer<TestPopup> kept = new TestPopup;
    QPointer<TestPopup> closed = new TestPopup;
    kept->show();
    closed->show();
    kept->SetAutoClose(false);

    manager.ClosePopupForms();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !closed; }));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(Registered(kept));
    EXPECT_EQ(kept->WillCloseCount, 0);

    // 10029 hides whatever AutoClose says, and frees nothing.
    kept->show();
    QEvent hideAll(HidePopupFormsEvent);
    QCoreApplication::sendEvent(&manager, &hideAll);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_TRUE(Registered(kept));

    // 10030 closes only once the event loop runs.
    kept->SetAutoClose(true);
    QCoreApplication::postEvent(&manager, new QEvent(ClosePopupFormsEvent));
    EXPECT_TRUE(Registered(kept));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !kept; }));
}

TEST_F(PopupManagerTest, CloseWalkSurvivesPopupsFreeingPopupsAndFailures)
{
    UIReportRecorder recorder;
    QPointer<TestPopup> first = new TestPopup;
    QPointer<TestPopup> second = new TestPopup;
    QPointer<TestPopup> thrower = new TestPopup;
    QPointer<TestPopup> freer = new TestPopup;
    // Closed first (last registered): frees two earlier ones itself.
    freer->FreeOnClose = second;
    thrower->Throw = true;
    QPointer<TestPopup> owned = new TestPopup(first); // a child level
    PopupFormManager()->ClosePopupForms();
    EXPECT_TRUE(PopupFormManager()->PopupForms().isEmpty());
    EXPECT_FALSE(second);
    ASSERT_EQ(UIReportRecorder::Reports().size(), 1);
    EXPECT_EQ(UIReportRecorder::Reports()[0].Method, "TVTPopupFormManager.ClosePopupForms");
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !first && !thrower && !freer && !owned; }));
}

TEST_F(PopupManagerTest, ALevelRunningAnActionKeepsItsOwners)
{
    QPointer<TestPopup> root = new TestPopup;
    QPointer<TestPopup> child = new TestPopup(root);
    QPointer<TestPopup> grandChild = new TestPopup(child);
    grandChild->SetAutoClose(false);
    PopupFormManager()->ClosePopupForms();
    WaitForDeferredDeletes();
    ASSERT_TRUE(root && child && grandChild);
    EXPECT_EQ(root->WillCloseCount, 0);

    grandChild->SetAutoClose(true);
    PopupFormManager()->ClosePopupForms();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !root && !child && !grandChild; }));
}

TEST_F(PopupManagerTest, IdleTimerClosesWhenAnotherWindowComesForward)
{
    TVTPopupFormManager &manager = *PopupFormManager();
    QWindow ours, theirs;
    QWindow *foreground = &ours;
    QPoint cursor(500, 500);
    manager.ForegroundWindow = [&] { return foreground; };
    manager.CursorPos = [&]() -> std::optional<QPoint> { return cursor; };

    // No popups: nothing, whatever came forward.
    manager.StartIdleTimer();
    foreground = &theirs;
    manager.OnIdleTimer();
    EXPECT_EQ(manager.LastForegroundWnd(), &ours);

    QPointer<TestPopup> popup = new TestPopup;
    popup->setGeometry(10, 10, 50, 50);
    popup->show();
    foreground = &ours;
    manager.StartIdleTimer();
    manager.OnIdleTimer();
    EXPECT_TRUE(popup->isVisible());

    // The cursor over the popup holds it open.
    foreground = &theirs;
    cursor = {20, 20};
    manager.OnIdleTimer();
    EXPECT_TRUE(popup->isVisible());
    // The cursor cannot be read: nothing either.
    manager.CursorPos = [] { return std::nullopt; };
    manager.OnIdleTimer();
    EXPECT_TRUE(popup->isVisible());

    manager.CursorPos = [&]() -> std::optional<QPoint> { return cursor; };
    cursor = {500, 500};
    manager.OnIdleTimer();
    EXPECT_FALSE(popup->isVisible()); // hidden at once
    EXPECT_EQ(manager.LastForegroundWnd(), &theirs);
    EXPECT_TRUE(popup);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !popup; })); // closed from the loop
    EXPECT_FALSE(manager.IdleTimerActive());
}

TEST_F(PopupManagerTest, FocusInsideAPopupClearsTheForegroundAndHoldsIt)
{
    TVTPopupFormManager &manager = *PopupFormManager();
    QWindow other;
    manager.ForegroundWindow = [&] { return &other; };
    manager.CursorPos = []() -> std::optional<QPoint> { return QPoint(900, 900); };
    QPointer<TestPopup> popup = new TestPopup;
    popup->SetCanActivate(true);
    auto *edit = new QWidget(popup);
    edit->setFocusPolicy(Qt::StrongFocus);
    popup->setGeometry(10, 10, 50, 50);
    ASSERT_TRUE(FormTest::ShowExposed(*popup));
    popup->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return edit->hasFocus(); }));
    manager.StartIdleTimer();
    manager.OnIdleTimer();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(manager.LastForegroundWnd(), nullptr);
}

TEST_F(PopupManagerTest, ASecondShowingIsRevealedOnce50msLater)
{
    class Counting : public TVTSkinPopupForm
    {
    public:
        int Shows = 0;

    protected:
        void DoAlphaShow() override
        {
            TVTSkinPopupForm::DoAlphaShow();
            ++Shows;
        }
    };
    auto *popup = new Counting;
    popup->resize(60, 40);
    popup->show(); // the window did not exist yet: opaque at once
    EXPECT_FALSE(popup->AlphaHidden());
    EXPECT_EQ(popup->Shows, 1);

    popup->hide();
    EXPECT_TRUE(popup->AlphaHidden());
    popup->show();
    EXPECT_TRUE(popup->AlphaHidden());
    EXPECT_EQ(popup->Shows, 1);
    EXPECT_TRUE(popup->RevealPending());
    ASSERT_TRUE(TestWait::WaitUntil([&] { return popup->Shows == 2; }));
    EXPECT_FALSE(popup->AlphaHidden());
    EXPECT_FALSE(popup->RevealPending());
    EXPECT_TRUE(PopupFormManager()->IdleTimerActive());
}

TEST_F(PopupManagerTest, SkinnedPopupPaintsWhiteInsideItsFrameAndCutsItsCorners)
{
    auto *popup = new TVTSkinPopupForm;
    popup->resize(60, 40);
    ASSERT_TRUE(FormTest::ShowExposed(*popup));
    popup->repaint();
    const QImage &buffer = popup->BackBuffer();
    ASSERT_EQ(buffer.size(), QSize(60, 40));
    EXPECT_PIXEL(buffer, 0, 0, FormTest::TopLeft);
    EXPECT_PIXEL(buffer, 30, 0, FormTest::Top);      // a 10-pixel band
    EXPECT_PIXEL(buffer, 30, 12, QColor(Qt::white)); // no centre drawn
    EXPECT_PIXEL(buffer, 59, 39, FormTest::BottomRight);
    EXPECT_FALSE(popup->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(popup->mask().contains(QPoint(1, 0)));
}
