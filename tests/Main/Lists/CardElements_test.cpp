// The hover cards' drawing model: the blur kernel's numbers, the font size
// rule, the log line, hit testing of overlapping elements, the pulse, the
// XML form, the end ellipsis and the nine-slice background.
#include "CardTextEffects.h"
#include "GDIElements.h"
#include "GDIIMGADV.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(CardTextEffects, KernelNumbersAndTheBlurThatKeepsAlpha)
{
    const TBlurKernel six = MakeBlurKernel(6);
    ASSERT_EQ(six.Weights.size(), 13u * 13u);
    EXPECT_EQ(six.Weights[6 * 13 + 6], 18);
    EXPECT_EQ(six.Weights.front(), 0);
    EXPECT_EQ(six.Weights.back(), 0);
    EXPECT_EQ(six.Sum, 942);
    const TBlurKernel zero = MakeBlurKernel(0);
    EXPECT_EQ(zero.Weights, std::vector<int>{15915});

    // Radius 0 keeps every alpha and only recolours.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 0));
    image.setPixel(1, 1, qRgba(200, 0, 0, 77));
    BlurBitmap(image, 0, qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(1, 1), qRgba(1, 2, 3, 77));
    EXPECT_EQ(image.pixel(0, 0), qRgba(1, 2, 3, 0));

    // Radius 1 spreads a dot and leaves the edge pixels alone.
    QImage dot(5, 5, QImage::Format_ARGB32);
    dot.fill(qRgba(9, 9, 9, 0));
    dot.setPixel(2, 2, qRgba(0, 0, 0, 255));
    BlurBitmap(dot, 1, qRgb(255, 255, 255));
    EXPECT_GT(qAlpha(dot.pixel(1, 2)), 0);
    EXPECT_LT(qAlpha(dot.pixel(2, 2)), 255);
    EXPECT_EQ(dot.pixel(0, 0), qRgba(9, 9, 9, 0));
    // Too small for the kernel: untouched.
    QImage tiny(2, 2, QImage::Format_ARGB32);
    tiny.fill(qRgba(1, 1, 1, 50));
    BlurBitmap(tiny, 6, qRgb(255, 0, 0));
    EXPECT_EQ(tiny.pixel(0, 0), qRgba(1, 1, 1, 50));
}

TEST(CardTextEffects, FontSizeRuleAndShadowColour)
{
    const struct {
        int Caption, Dpi, Size;
    } rows[] = {{-12, 96, 9}, {-24, 96, 12}, {-16, 96, 12}, {-15, 96, 11}, {12, 96, 9}, {0, 96, 9}};
    for (const auto &row : rows)
        EXPECT_EQ(SystemFontSizeFromCaption(row.Caption, row.Dpi), row.Size) << row.Caption;
    EXPECT_GE(GetSystemFontSize(), 9);
    EXPECT_LE(GetSystemFontSize(), 12);
    EXPECT_FALSE(GetSystemFontName().isEmpty());
    EXPECT_EQ(GetAutoShadowColor(qRgb(100, 100, 100)), qRgba(0, 0, 0, 255));
    EXPECT_EQ(GetAutoShadowColor(qRgb(99, 99, 101)), qRgba(255, 255, 255, 255));
}

TEST(CardTextEffects, LogLineAndAFolderThatCannotBeWritten)
{
    EXPECT_EQ(LogExceptionMessage({}, {}, QStringLiteral("E"), QStringLiteral("bad"),
                                  QStringLiteral("DrawShadowStringInRect")),
              QStringLiteral("      ExceptionName:E   ExceptionMsg:bad   "
                             "AdditionalMsg:DrawShadowStringInRect"));
    EXPECT_EQ(LogExceptionMessage({}, {}, {}, {}, {}), QStringLiteral("            "));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SkinEngine.log"));
    ASSERT_TRUE(AppendLogLine(path, QStringLiteral("one")));
    ASSERT_TRUE(AppendLogLine(path, QStringLiteral("two")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  two$)"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    // A folder that cannot be written: false, nothing raised.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(locked).isWritable()) { // root writes anyway
        EXPECT_FALSE(
            AppendLogLine(locked + QStringLiteral("/SkinEngine.log"), QStringLiteral("x")));
    }
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::unique_ptr<TGDIRGN> Region(int x, int y, int w, int h)
{
    auto element = std::make_unique<TGDIRGN>();
    element->SetPosX(x);
    element->SetPosY(y);
    element->SetWidth(w);
    element->SetHeight(h);
    return element;
}

TEST(CardElements, OverlappingElementsAllTakeThePointerAndTheClick)
{
    TGDIElements list;
    QStringList log;
    auto under = Region(0, 0, 50, 50);
    auto over = Region(20, 20, 50, 50);
    over->EnableClick = true;
    for (TGDIObject *e :
         {static_cast<TGDIObject *>(under.get()), static_cast<TGDIObject *>(over.get())}) {
        e->OnMouseMove = [&log](TGDIObject &s, int, int, int) {
            log << QStringLiteral("move ") + s.Name;
        };
        e->OnClick = [&log](TGDIObject &s, int, int) { log << QStringLiteral("click ") + s.Name; };
    }
    under->SetName(QStringLiteral("under"));
    over->SetName(QStringLiteral("over"));
    TGDIObject *a = under.get();
    TGDIObject *b = over.get();
    list.Add(std::move(under));
    list.Add(std::move(over));
    int changes = 0;
    list.SetOnChange([&changes] { ++changes; });

    EXPECT_TRUE(list.MouseMove(30, 30, 0)); // the clickable one is under it
    EXPECT_TRUE(a->Hovered && b->Hovered);
    list.MouseDown(30, 30);
    EXPECT_EQ(log, (QStringList{"move over", "move under", "click over", "click under"}));
    EXPECT_FALSE(list.MouseMove(5, 5, 0));
    EXPECT_TRUE(a->Hovered && !b->Hovered);
    EXPECT_FALSE(list.MouseMove(-1, -1, 0));
    EXPECT_FALSE(a->Hovered || b->Hovered);
    EXPECT_EQ(changes, 4);

    // A highlight draws only while hovered; an invisible one never counts.
    QImage canvas(80, 80, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        list.Paint(painter, 0, 0);
    }
    EXPECT_EQ(canvas.pixel(30, 30), qRgb(255, 255, 255));
    b->SetVisible(false);
    list.MouseMove(60, 60, 0);
    EXPECT_FALSE(b->Hovered);
}

TEST(CardElements, HintAfterItsDelayOnlyWhileHovered)
{
    TGDIText text;
    text.SetWidth(100);
    text.SetHeight(20);
    text.EnableHint = true;
    text.ShowHint = true;
    text.SetHint(QStringLiteral("张三,点击查看详细资料"));
    int hints = 0;
    text.OnHint = [&hints](TGDIObject &, int, int) { ++hints; };
    ASSERT_TRUE(text.HitTest(10, 5));
    EXPECT_TRUE(text.HintTimerActive());
    text.HintTimerTick();
    EXPECT_EQ(hints, 1);
    ASSERT_NE(text.HintWindowShown(), nullptr);
    EXPECT_EQ(text.HintWindowShown()->pos(), QPoint(30, 25));
    EXPECT_LE(text.HintWindowShown()->width(), 240);
    EXPECT_FALSE(text.HitTest(300, 5));
    EXPECT_EQ(text.HintWindowShown(), nullptr);
    text.HintTimerTick(); // no longer hovered
    EXPECT_EQ(hints, 1);
}

TEST(CardElements, PulseAndScrollSteps)
{
    TGDIShrinkImage pulse;
    QList<int> alphas;
    for (int i = 0; i < 13; ++i) {
        pulse.PulseTick();
        alphas << pulse.Alpha;
    }
    EXPECT_EQ(alphas,
              (QList<int>{245, 235, 225, 215, 205, 200, 210, 220, 230, 240, 250, 255, 245}));
    pulse.SetEnableShrink(false);
    EXPECT_EQ(pulse.Alpha, 255);
    EXPECT_FALSE(pulse.PulseTimerActive());

    TGDIMovingText moving;
    moving.SetWidth(100);
    moving.SetText(QString());
    QImage canvas(120, 30, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    moving.Paint(painter, 0, 0);
    moving.StepTick();
    EXPECT_EQ(moving.ScrollOffset, 0); // an empty text never moves
    moving.SetText(QStringLiteral("滚动"));
    moving.Paint(painter, 0, 0);
    ASSERT_GT(moving.TextWidth, 0);
    for (int i = 0; i <= moving.TextWidth; ++i)
        moving.StepTick();
    EXPECT_EQ(moving.ScrollOffset, 100); // re-enters from the right edge
}

TEST(CardElements, EllipsisStaysWithinItsLimitAndKeepsCharactersWhole)
{
    TGDIText text;
    text.SetText(QStringLiteral("短"));
    EXPECT_EQ(text.EllipsisText(190), QStringLiteral("短"));
    // Characters outside the basic plane must never be split.
    text.SetText(QString(200, u'长') + QStringLiteral("\U0001F600\U0001F600"));
    const QString shown = text.EllipsisText(190);
    ASSERT_TRUE(shown.endsWith(u"..."));
    const QString kept = shown.chopped(3);
    EXPECT_LE(text.MeasureWidth(kept), 190 - 10 - text.MeasureWidth(QStringLiteral("...")));
    text.SetText(QString(9, u'长') + QStringLiteral("\U0001F600").repeated(40));
    const QString cut = text.EllipsisText(190).chopped(3);
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(CardElements, XmlRoundTripKeepsKindsOrderAndValues)
{
    TGDIElements list;
    auto *name = list.AddNew<TGDIText>();
    name->SetText(QStringLiteral("<b>王五</b>"));
    name->SetFontStyle(1);
    name->SetFontColor(qRgba(0, 0, 255, 192));
    name->EndEllipsis = true;
    name->SetPosX(107);
    auto *moving = list.AddNew<TGDIMovingText>();
    moving->MoveInterval = 3;
    moving->TimeInterval = 50;
    moving->SetWidth(80);
    auto *pulse = list.AddNew<TGDIShrinkImage>();
    pulse->SetInterval(150);
    pulse->SetAlphaDiff(7);
    pulse->MinAlpha = 120;
    pulse->SetEnableShrink(false);
    list.AddNew<TGDIRGN>()->SetColor(qRgba(1, 2, 3, 4));
    auto *background = list.AddNew<TGDIIMGADV>();
    background->SetMargins(8, 8, 8, 8);
    background->Stretch = true;

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Card"));
    doc.appendChild(root);
    ASSERT_TRUE(list.SaveToXML(root));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("TEXT")).attribute(QStringLiteral("FontColor")),
              QString::number(quint32(qRgba(0, 0, 255, 192))));
    EXPECT_TRUE(root.lastChildElement().attributes().isEmpty()); // the nine-slice one

    TGDIElements back;
    ASSERT_TRUE(back.LoadFromXML(root));
    ASSERT_EQ(back.Count(), 5);
    const QStringList kinds = {"TEXT", "MOVINGTEXT", "SHRINKIMAGE", "RGN", "IMAGE"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back.GetItem(i)->KindName, kinds[i]);
    auto *text = dynamic_cast<TGDIText *>(back.GetItem(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, QStringLiteral("<b>王五</b>"));
    EXPECT_TRUE(text->NormalFont().bold());
    EXPECT_FALSE(text->NormalFont().italic());
    EXPECT_EQ(text->FontColor, qRgba(0, 0, 255, 192));
    EXPECT_EQ(text->PosX, 107);
    EXPECT_FALSE(text->EndEllipsis); // not part of the form
    auto *movingBack = dynamic_cast<TGDIMovingText *>(back.GetItem(1));
    ASSERT_NE(movingBack, nullptr);
    EXPECT_EQ(movingBack->MoveInterval, 3);
    EXPECT_EQ(movingBack->TimeInterval, 50);
    EXPECT_EQ(movingBack->ScrollOffset, 80); // starts at its right edge
    auto *pulseBack = dynamic_cast<TGDIShrinkImage *>(back.GetItem(2));
    ASSERT_NE(pulseBack, nullptr);
    EXPECT_EQ(pulseBack->Interval, 150);
    EXPECT_EQ(pulseBack->AlphaDiff, 7);
    EXPECT_EQ(pulseBack->MinAlpha, 120);
    EXPECT_FALSE(pulseBack->EnableShrink);
    EXPECT_EQ(dynamic_cast<TGDIRGN *>(back.GetItem(3))->Color, qRgba(1, 2, 3, 4));
    auto *plain = back.GetItem(4);
    EXPECT_EQ(dynamic_cast<TGDIIMGADV *>(plain), nullptr);
    EXPECT_FALSE(dynamic_cast<TGDIIMG *>(plain)->Stretch); // defaults

    // Words read back as Booleans; an unknown kind is skipped; a value that
    // does not convert ends the reading, keeping what came before.
    QDomDocument bad;
    ASSERT_TRUE(bad.setContent(
        QStringLiteral("<Card><TEXT Visible=\"False\" IsDrawShadow=\"TRUE\"/><CIRCLE/>"
                       "<RGN PosX=\"12x\"/><RGN/></Card>")));
    TGDIElements partial;
    EXPECT_FALSE(partial.LoadFromXML(bad.documentElement()));
    ASSERT_EQ(partial.Count(), 1);
    EXPECT_FALSE(partial.GetItem(0)->Visible);
    EXPECT_TRUE(dynamic_cast<TGDIText *>(partial.GetItem(0))->IsDrawShadow);
}

QImage Checker(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 37) % 256, (y * 53) % 256, (x + y) % 256, 255));
    return image;
}

QImage Draw(TGDIObject &element, int w, int h)
{
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    element.DrawIfVisible(&painter, 0, 0);
    return canvas;
}

TEST(CardElements, NineSliceKeepsCornersAndComposesOnce)
{
    const QImage picture = Checker(40, 30);
    TGDIIMGADV background;
    background.SetImage(std::make_shared<const QImage>(picture));
    background.SetMargins(8, 8, 8, 8);
    background.SetWidth(300);
    background.SetHeight(134);
    const QImage first = Draw(background, 300, 134);
    const QImage second = Draw(background, 300, 134);
    EXPECT_EQ(background.ComposeCount(), 1);
    EXPECT_EQ(first, second);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(first.pixel(x, y), picture.pixel(x, y));
            ASSERT_EQ(first.pixel(292 + x, 126 + y), picture.pixel(32 + x, 22 + y));
        }
    background.SetTopMargin(8); // unchanged: nothing redone
    Draw(background, 300, 134);
    EXPECT_EQ(background.ComposeCount(), 1);

    // Margins that fill the width: the corners only.
    TGDIIMGADV narrow;
    narrow.SetImage(std::make_shared<const QImage>(picture));
    narrow.SetMargins(10, 8, 10, 8);
    narrow.SetWidth(20);
    narrow.SetHeight(30);
    const QImage corners = Draw(narrow, 20, 30);
    EXPECT_EQ(corners.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(corners.pixel(19, 0), picture.pixel(39, 0));
    EXPECT_EQ(qAlpha(corners.pixel(5, 15)), 255); // the left edge
    narrow.SetImage(nullptr);
    EXPECT_EQ(narrow.MaxWidth, 0);
}

} // namespace
