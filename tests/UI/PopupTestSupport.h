#pragma once
// What the popup tests share: the fixture skin, and a manager left as it was
// found (its readings restored, every popup closed and freed) after each test.

#include "FormTestSupport.h"
#include "VTUI_PopupForms.h"

namespace PopupTest
{

inline const QColor SelectedColor{40, 120, 220}, CheckedColor{200, 30, 30}, ArrowColor{30, 160, 30};

// The fixture skin plus the menu's pictures, each a solid colour.
inline TStyleContent PopupStyle()
{
    TStyleContent style = FormTest::FixtureStyle();
    style.Add(QStringLiteral("ControlStyle\\PopupMenu\\Selected.png"),
              SkinFixture::Solid(12, 12, SelectedColor));
    style.Add(QStringLiteral("ControlStyle\\PopupMenu\\Checked.png"),
              SkinFixture::Solid(14, 14, CheckedColor));
    style.Add(QStringLiteral("ControlStyle\\PopupMenu\\Arrow.png"),
              SkinFixture::Solid(16, 16, ArrowColor));
    return style;
}

// Runs the deferred deletes that closes asked for.
inline void WaitForDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PopupManagerTest : public FormTest::SkinTest
{
protected:
    void SetUp() override
    {
        FormTest::SkinTest::SetUp();
        UseStyle(PopupStyle());
        TVTPopupFormManager &manager = *PopupFormManager();
        FForeground = manager.ForegroundWindow;
        FCursor = manager.CursorPos;
        // Nothing else comes forward unless a test says so, so the idle
        // timer of a shown popup never closes it under a test.
        manager.ForegroundWindow = [] { return static_cast<QWindow *>(nullptr); };
    }
    void TearDown() override
    {
        TVTPopupFormManager &manager = *PopupFormManager();
        manager.ForegroundWindow = FForeground;
        manager.CursorPos = FCursor;
        CloseAll();
        FormTest::SkinTest::TearDown();
    }
    static void CloseAll()
    {
        TVTPopupFormManager &manager = *PopupFormManager();
        for (TVTBasePopupForm *form : manager.PopupForms())
            form->SetAutoClose(true);
        manager.ClosePopupForms();
        WaitForDeferredDeletes();
    }

private:
    std::function<QWindow *()> FForeground;
    std::function<std::optional<QPoint>()> FCursor;
};

} // namespace PopupTest
