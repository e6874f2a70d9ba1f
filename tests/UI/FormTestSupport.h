#pragma once
// What the form and control tests share: a fixture skin whose pictures are
// solid, distinct colours (the frame picture has a colour per piece), mouse
// events sent straight to a widget, and pixel checks on a back buffer.

#include "PackageFixture.h"
#include "SkinFixture.h"
#include "TestWait.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace FormTest
{

// Frame picture 40 x 40: corners 10 x 10, edges 15 thick.
inline const QColor TopLeft{255, 0, 0}, Top{0, 255, 255}, TopRight{0, 255, 0}, Left{255, 0, 255},
    Right{255, 128, 0}, BottomLeft{0, 0, 255}, Bottom{128, 128, 128}, BottomRight{255, 255, 0},
    Centre{0, 0, 0};
// Every system button's pictures by state, the Restore pictures apart.
inline const QColor BtnNormal{10, 20, 30}, BtnHover{200, 210, 220}, BtnDown{90, 0, 90},
    RestoreNormal{10, 120, 10}, Line{1, 2, 3};

inline QImage BorderPicture()
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            QColor c = Centre;
            if (x < 10 && y < 10)
                c = TopLeft;
            else if (x >= 30 && y < 10)
                c = TopRight;
            else if (x < 10 && y >= 30)
                c = BottomLeft;
            else if (x >= 30 && y >= 30)
                c = BottomRight;
            else if (y < 15)
                c = Top;
            else if (y >= 25)
                c = Bottom;
            else if (x < 15)
                c = Left;
            else if (x >= 25)
                c = Right;
            image.setPixelColor(x, y, c);
        }
    return image;
}

// A frame picture that is clear inside its 2-pixel outline, as real skins
// are, so that the title band shows.
inline QImage ThinBorder(QColor color = QColor(20, 20, 20))
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 2 || y < 2 || x >= 38 || y >= 38)
                image.setPixelColor(x, y, color);
    return image;
}

inline TStyleContent FixtureStyle(const QImage &border = BorderPicture())
{
    using SkinFixture::Solid;
    TStyleContent style;
    style.Add(QStringLiteral("SkinForm\\Border\\Border.png"), border);
    for (const char *kind : {"Min", "Max", "Close", "Help"}) {
        const int width = QByteArray(kind) == "Close" ? 36 : 26;
        const QString base = QStringLiteral("SkinForm\\SysBtns\\%1_").arg(QLatin1String(kind));
        style.Add(base + "Normal.png", Solid(width, 18, BtnNormal));
        style.Add(base + "Hover.png", Solid(width, 18, BtnHover));
        style.Add(base + "Down.png", Solid(width, 18, BtnDown));
    }
    style.Add(QStringLiteral("SkinForm\\SysBtns\\Restore_Normal.png"),
              Solid(26, 18, RestoreNormal));
    style.Add(QStringLiteral("SkinForm\\SysBtns\\Restore_Hover.png"), Solid(26, 18, BtnHover));
    style.Add(QStringLiteral("SkinForm\\SysBtns\\Restore_Down.png"), Solid(26, 18, BtnDown));
    style.Add(QStringLiteral("SkinForm\\SysBtns\\Line.png"), Solid(1, 18, Line));
    return style;
}

// Loads a fixture style for each test; the backgrounds start empty.
class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        UseStyle(FixtureStyle());
    }
    void TearDown() override
    {
        TSkinManager &skin = SkinManager();
        skin.NormalBackground = skin.MainBackground = skin.SubBackground = skin.SrcBackground =
            QImage();
    }
    void UseStyle(const TStyleContent &style)
    {
        static int count = 0;
        ASSERT_TRUE(SkinFixture::UseStyle(FDir.filePath(QStringLiteral("style%1.dat").arg(++count)),
                                          style));
    }

    QTemporaryDir FDir;
};

// Shows a window and waits until it is on the (offscreen) screen, so that
// repaints reach it.
inline bool ShowExposed(QWidget &w)
{
    w.show();
    return TestWait::WaitUntil([&] { return w.windowHandle() && w.windowHandle()->isExposed(); });
}

inline void SendMouse(QWidget &w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, QPoint global)
{
    QMouseEvent event(type, pos, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}
inline void Press(QWidget &w, QPoint pos)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, w.mapToGlobal(pos));
}
inline void Release(QWidget &w, QPoint pos)
{
    SendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, w.mapToGlobal(pos));
}
inline void Hover(QWidget &w, QPoint pos)
{
    SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, w.mapToGlobal(pos));
}
inline void Click(QWidget &w, QPoint pos)
{
    Press(w, pos);
    Release(w, pos);
}
inline void DoubleClick(QWidget &w, QPoint pos)
{
    Click(w, pos);
    SendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton,
              w.mapToGlobal(pos));
    Release(w, pos);
}

// The colour at a pixel of a picture, for messages.
inline std::string Name(QColor c)
{
    return c.name(QColor::HexArgb).toStdString();
}
#define EXPECT_PIXEL(image, x, y, color)                                                           \
    EXPECT_EQ(Name((image).pixelColor((x), (y))), Name(color)) << "at " << (x) << "," << (y)

} // namespace FormTest
