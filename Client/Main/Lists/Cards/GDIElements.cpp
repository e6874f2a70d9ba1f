#include "GDIElements.h"

#include "CardTextEffects.h"

#include <QDomElement>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <cmath>

namespace
{

// Attributes read in a fixed order: an absent one leaves the property, a
// present one that does not convert ends the reading.
class TAttributeReader
{
public:
    explicit TAttributeReader(const QDomElement &node) : FNode(node) {}
    bool Ok() const { return FOk; }

    template <class F> TAttributeReader &Text(const char *name, F &&apply)
    {
        if (FOk && FNode.hasAttribute(QLatin1String(name)))
            apply(FNode.attribute(QLatin1String(name)));
        return *this;
    }
    template <class F> TAttributeReader &Int(const char *name, F &&apply)
    {
        return Convert(name, apply, [](const QString &v, bool &ok) { return v.toInt(&ok); });
    }
    template <class F> TAttributeReader &Color(const char *name, F &&apply)
    {
        return Convert(name, apply, [](const QString &v, bool &ok) { return QRgb(v.toUInt(&ok)); });
    }
    template <class F> TAttributeReader &Bool(const char *name, F &&apply)
    {
        return Convert(name, apply, [](const QString &v, bool &ok) {
            const QString t = v.trimmed();
            ok = true;
            if (t.compare(u"true", Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(u"false", Qt::CaseInsensitive) == 0)
                return false;
            return t.toLongLong(&ok) != 0;
        });
    }

private:
    template <class F, class C> TAttributeReader &Convert(const char *name, F &apply, C &&convert)
    {
        if (!FOk || !FNode.hasAttribute(QLatin1String(name)))
            return *this;
        bool ok = false;
        const auto value = convert(FNode.attribute(QLatin1String(name)), ok);
        if (ok)
            apply(value);
        else
            FOk = false;
        return *this;
    }

    const QDomElement &FNode;
    bool FOk = true;
};

QString BoolText(bool v)
{
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

void Put(QDomElement &node, const char *name, const QString &value)
{
    node.setAttribute(QLatin1String(name), value);
}
void Put(QDomElement &node, const char *name, int value)
{
    Put(node, name, QString::number(value));
}
void PutBool(QDomElement &node, const char *name, bool value)
{
    Put(node, name, BoolText(value));
}
void PutColor(QDomElement &node, const char *name, QRgb value)
{
    Put(node, name, QString::number(quint32(value)));
}

QColor Argb(QRgb v)
{
    return QColor::fromRgba(v);
}

int Ceil(double v)
{
    return int(std::ceil(v));
}

// A laid-out text wrapped in the rectangle, whole lines only: a line that
// would be cut by the bottom edge is left out and the last one shown ends in
// an ellipsis instead (the card's fonts here are taller than the lines the
// layout was drawn for).
void DrawWholeLines(QPainter &painter, const QRectF &rect, QString text)
{
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int shown = 0;
    bool cut = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        if (shown > 0 && y + line.height() > rect.height()) {
            cut = true;
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++shown;
    }
    layout.endLayout();
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (cut && i == shown - 1) {
            const QString rest = text.mid(line.textStart()).replace(QChar::LineSeparator, u' ');
            const QString elided =
                QFontMetricsF(painter.font()).elidedText(rest, Qt::ElideRight, rect.width());
            painter.drawText(
                QRectF(rect.topLeft() + line.position(), QSizeF(rect.width(), line.height())),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, elided);
        } else {
            line.draw(&painter, rect.topLeft());
        }
    }
}

} // namespace

QFont MakeCardFont(const QString &family, int size, int styleBits, int unit)
{
    QFont font(family);
    const double v = size > 0 ? size : 1;
    switch (unit) {
    case 3:
        font.setPointSizeF(v);
        break;
    case 4:
        font.setPointSizeF(v * 72);
        break;
    case 5:
        font.setPointSizeF(v * 72 / 300);
        break;
    case 6:
        font.setPointSizeF(v * 72 / 25.4);
        break;
    default:
        font.setPixelSize(int(v));
        break; // world, display and pixel
    }
    font.setBold(styleBits & 1);
    font.setItalic(styleBits & 2);
    font.setUnderline(styleBits & 4);
    font.setStrikeOut(styleBits & 8);
    return font;
}

// ---- Hint window

TGDIHintWindow::TGDIHintWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("GDIHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setMargin(2);
}

void TGDIHintWindow::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Base element

TGDIObject::TGDIObject() = default;
TGDIObject::~TGDIObject() = default;

void TGDIObject::SetPosX(int v)
{
    PosX = v;
    FRect.moveLeft(v);
    FOrigin.setX(v);
}

void TGDIObject::SetPosY(int v)
{
    PosY = v;
    FRect.moveTop(v);
    FOrigin.setY(v);
}

void TGDIObject::SetWidth(int v)
{
    Width = v;
    FRect.setWidth(v);
}

void TGDIObject::SetHeight(int v)
{
    Height = v;
    FRect.setHeight(v);
}

void TGDIObject::DoHint(int x, int y)
{
    if (OnHint)
        OnHint(*this, x, y);
}

void TGDIObject::DoClick(int x, int y)
{
    if (OnClick)
        OnClick(*this, x, y);
}

void TGDIObject::DoMouseMove(int x, int y, int shift)
{
    if (OnMouseMove)
        OnMouseMove(*this, x, y, shift);
}

void TGDIObject::Paint(QPainter &, int, int) {}

void TGDIObject::DrawIfVisible(QPainter *painter, int offsetX, int offsetY)
{
    if (Visible && painter)
        Paint(*painter, offsetX, offsetY);
}

bool TGDIObject::HitTest(int x, int y)
{
    if (!FRect.contains(QPointF(x, y))) {
        Hovered = false;
        HideHintWindow();
        return false;
    }
    MouseX = x;
    MouseY = y;
    Hovered = true;
    if (EnableHint && !FHintPending) {
        if (!FHintTimer) {
            FHintTimer = std::make_unique<QTimer>();
            FHintTimer->setInterval(HintInterval);
            QObject::connect(FHintTimer.get(), &QTimer::timeout, FHintTimer.get(),
                             [this] { HintTimerTick(); });
            FHintPending = true;
        }
        if (!FHintTimer->isActive())
            FHintTimer->start();
    }
    return true;
}

void TGDIObject::HintTimerTick()
{
    FHintPending = false;
    if (FHintTimer)
        FHintTimer->stop();
    if (EnableHint && Hovered) {
        DoHint(MouseX, MouseY);
        if (ShowHint)
            ShowHintWindow(QPoint(ScreenLeft + MouseX + 20, ScreenTop + MouseY + 20));
    }
}

void TGDIObject::ShowHintWindow(const QPoint &p)
{
    if (Hint.isEmpty())
        return;
    if (!FHintWindow)
        FHintWindow = std::make_unique<TGDIHintWindow>();
    const QFontMetrics metrics(FHintWindow->font());
    const int w = metrics.horizontalAdvance(Hint) + 10;
    const int lineHeight = metrics.height();
    const int height = w > 240 ? lineHeight * (w / 240 + 1) : lineHeight;
    FHintWindow->setText(Hint);
    // The label's margins and the frame on top of the text's own height.
    FHintWindow->setGeometry(p.x(), p.y(), std::min(w, 240), height + 6);
    FHintWindow->show();
}

void TGDIObject::HideHintWindow()
{
    if (FHintWindow)
        FHintWindow->hide();
}

bool TGDIObject::HintTimerActive() const
{
    return FHintTimer && FHintTimer->isActive();
}

TGDIHintWindow *TGDIObject::HintWindowShown() const
{
    return FHintWindow && FHintWindow->isVisible() ? FHintWindow.get() : nullptr;
}

bool TGDIObject::LoadFromXML(const QDomElement *node)
{
    if (!node)
        return false;
    return TAttributeReader(*node)
        .Text("Name", [this](const QString &v) { SetName(v); })
        .Text("Hint", [this](const QString &v) { SetHint(v); })
        .Text("LinkedURL", [this](const QString &v) { LinkedURL = v; })
        .Bool("EnableHovered", [this](bool v) { EnableHovered = v; })
        .Bool("EnableClick", [this](bool v) { EnableClick = v; })
        .Int("PosX", [this](int v) { SetPosX(v); })
        .Int("PosY", [this](int v) { SetPosY(v); })
        .Int("Width", [this](int v) { SetWidth(v); })
        .Int("Height", [this](int v) { SetHeight(v); })
        .Bool("Visible", [this](bool v) { SetVisible(v); })
        .Bool("ShowHint", [this](bool v) { ShowHint = v; })
        .Bool("EnableHint", [this](bool v) { EnableHint = v; })
        .Int("HintInterval", [this](int v) { HintInterval = v; })
        .Ok();
}

bool TGDIObject::SaveToXML(QDomElement *node) const
{
    if (!node)
        return false;
    Put(*node, "Name", Name);
    Put(*node, "Hint", Hint);
    Put(*node, "LinkedURL", LinkedURL);
    PutBool(*node, "EnableHovered", EnableHovered);
    PutBool(*node, "EnableClick", EnableClick);
    Put(*node, "PosX", PosX);
    Put(*node, "PosY", PosY);
    Put(*node, "Width", Width);
    Put(*node, "Height", Height);
    PutBool(*node, "Visible", Visible);
    PutBool(*node, "ShowHint", ShowHint);
    PutBool(*node, "EnableHint", EnableHint);
    Put(*node, "HintInterval", HintInterval);
    return true;
}

// ---- Text

TGDIText::TGDIText()
    : FontSize(GetSystemFontSize()), FontFamilyName(GetSystemFontName()),
      HoveredFontSize(GetSystemFontSize()), HoveredFontFamilyName(GetSystemFontName())
{
    KindName = QStringLiteral("TEXT");
    RebuildFont();
    RebuildHoveredFont();
}

void TGDIText::RebuildFont()
{
    FFont = MakeCardFont(FontFamilyName, FontSize, FontStyle, FontUnitPoint);
}

void TGDIText::RebuildHoveredFont()
{
    FHoveredFont = MakeCardFont(HoveredFontFamilyName, HoveredFontSize, HoveredFontStyle,
                                HoveredFontUnitPoint);
}

#define VT_CARD_FONT_SETTER(name, type, field, rebuild)                                            \
    void TGDIText::name(type v)                                                                    \
    {                                                                                              \
        if (field == v)                                                                            \
            return;                                                                                \
        field = v;                                                                                 \
        rebuild();                                                                                 \
    }
VT_CARD_FONT_SETTER(SetFontSize, int, FontSize, RebuildFont)
VT_CARD_FONT_SETTER(SetFontFamilyName, const QString &, FontFamilyName, RebuildFont)
VT_CARD_FONT_SETTER(SetFontStyle, int, FontStyle, RebuildFont)
VT_CARD_FONT_SETTER(SetFontUnitPoint, int, FontUnitPoint, RebuildFont)
VT_CARD_FONT_SETTER(SetHoveredFontSize, int, HoveredFontSize, RebuildHoveredFont)
VT_CARD_FONT_SETTER(SetHoveredFontFamilyName, const QString &, HoveredFontFamilyName,
                    RebuildHoveredFont)
VT_CARD_FONT_SETTER(SetHoveredFontStyle, int, HoveredFontStyle, RebuildHoveredFont)
VT_CARD_FONT_SETTER(SetHoveredFontUnitPoint, int, HoveredFontUnitPoint, RebuildHoveredFont)
#undef VT_CARD_FONT_SETTER

void TGDIText::SetFontColor(QRgb v)
{
    if (FontColor == v)
        return;
    FontColor = v;
    if (IsDrawShadow && IsAutoShadowColor)
        ShadowColor = GetAutoShadowColor(FontColor);
}

void TGDIText::SetHoveredFontColor(QRgb v)
{
    HoveredFontColor = v;
}

void TGDIText::SetText(const QString &v)
{
    Text = v;
}

int TGDIText::MeasureWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    return int(TextBoxSize(FFont, text).width());
}

QString TGDIText::EllipsisText(double rectWidth) const
{
    const int full = MeasureWidth(Text);
    const QString dots = QStringLiteral("...");
    if (rectWidth - 10 >= full)
        return Text;
    const int limit = Ceil(rectWidth) - MeasureWidth(dots) - 10;
    QString shown;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Text);
    qsizetype start = 0;
    while (MeasureWidth(shown) < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next <= start)
            break;
        const QString piece = Text.mid(start, next - start);
        if (MeasureWidth(shown + piece) > limit)
            break;
        shown += piece;
        start = next;
    }
    return shown + dots;
}

QRectF TGDIText::GetTextRegion() const
{
    if (PrintStyle == 1 || PrintStyle == 2)
        return QRectF(FOrigin, TextBoxSize(FFont, Text));
    return FRect;
}

void TGDIText::GetTextLayout(QPointF &origin, QRectF &rect, int offsetX, int offsetY) const
{
    origin = FOrigin + QPointF(offsetX, offsetY);
    rect = FRect.translated(offsetX, offsetY);
}

void TGDIText::Paint(QPainter &painter, int offsetX, int offsetY)
{
    if (Text.isEmpty())
        return;
    QPointF origin;
    QRectF rect;
    GetTextLayout(origin, rect, offsetX, offsetY);
    PaintText(painter, origin, rect);
}

void TGDIText::PaintText(QPainter &painter, const QPointF &origin, const QRectF &rect)
{
    const bool hovered = EnableHovered && Hovered;
    const QFont &font = hovered ? FHoveredFont : FFont;
    const QColor color = Argb(hovered ? HoveredFontColor : FontColor);
    const QString shown = EndEllipsis ? EllipsisText(rect.width()) : Text;
    QTextOption format;
    format.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    if (IsDrawShadow) {
        const QPointF at = PrintStyle == 1 ? origin : QPointF(PosX, PosY);
        if (PrintStyle >= 0 && PrintStyle <= 2)
            DrawShadowText(painter, shown, at, font, color, 6, 0, ShadowColor,
                           PrintStyle == 2 ? &format : nullptr);
    } else if (PrintStyle == 0) {
        // The layout rectangle clips, as a laid-out text does.
        painter.setClipRect(rect, Qt::IntersectClip);
        DrawWholeLines(painter, rect, shown);
    } else if (PrintStyle == 1 || PrintStyle == 2) {
        DrawTextFrom(painter, origin, shown);
    }
    painter.restore();
}

bool TGDIText::LoadFromXML(const QDomElement *node)
{
    if (!TGDIObject::LoadFromXML(node))
        return false;
    return TAttributeReader(*node)
        .Text("Text", [this](const QString &v) { SetText(v); })
        .Int("FontSize", [this](int v) { SetFontSize(v); })
        .Text("FontFamilyName", [this](const QString &v) { SetFontFamilyName(v); })
        .Int("FontStyle", [this](int v) { SetFontStyle(v & 15); })
        .Color("FontColor", [this](QRgb v) { SetFontColor(v); })
        .Int("FontUnitPoint", [this](int v) { SetFontUnitPoint(v); })
        .Int("HoveredFontSize", [this](int v) { SetHoveredFontSize(v); })
        .Text("HoveredFontFamilyName", [this](const QString &v) { SetHoveredFontFamilyName(v); })
        .Int("HoveredFontStyle", [this](int v) { SetHoveredFontStyle(v & 15); })
        .Color("HoveredFontColor", [this](QRgb v) { SetHoveredFontColor(v); })
        .Int("HoveredFontUnitPoint", [this](int v) { SetHoveredFontUnitPoint(v); })
        .Int("PrintStyle", [this](int v) { PrintStyle = v; })
        .Bool("IsDrawShadow", [this](bool v) { IsDrawShadow = v; })
        .Bool("IsAutoShadowColor", [this](bool v) { IsAutoShadowColor = v; })
        .Bool("AutoSize", [this](bool v) { SetAutoSize(v); })
        .Color("ShadowColor", [this](QRgb v) { ShadowColor = v; })
        .Ok();
}

bool TGDIText::SaveToXML(QDomElement *node) const
{
    if (!TGDIObject::SaveToXML(node))
        return false;
    Put(*node, "Text", Text);
    Put(*node, "FontSize", FontSize);
    Put(*node, "FontFamilyName", FontFamilyName);
    Put(*node, "FontStyle", FontStyle);
    PutColor(*node, "FontColor", FontColor);
    Put(*node, "FontUnitPoint", FontUnitPoint);
    Put(*node, "HoveredFontSize", HoveredFontSize);
    Put(*node, "HoveredFontFamilyName", HoveredFontFamilyName);
    Put(*node, "HoveredFontStyle", HoveredFontStyle);
    PutColor(*node, "HoveredFontColor", HoveredFontColor);
    Put(*node, "HoveredFontUnitPoint", HoveredFontUnitPoint);
    Put(*node, "PrintStyle", PrintStyle);
    PutBool(*node, "IsDrawShadow", IsDrawShadow);
    PutBool(*node, "IsAutoShadowColor", IsAutoShadowColor);
    PutBool(*node, "AutoSize", AutoSize);
    PutColor(*node, "ShadowColor", ShadowColor);
    return true;
}

// ---- Scrolling text

TGDIMovingText::TGDIMovingText() : FTimer(std::make_unique<QTimer>())
{
    KindName = QStringLiteral("MOVINGTEXT");
    FTimer->setInterval(TimeInterval);
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { StepTick(); });
    FTimer->start();
}

TGDIMovingText::~TGDIMovingText()
{
    FTimer->stop();
}

void TGDIMovingText::StepTick()
{
    if (TextWidth == 0)
        return;
    ScrollOffset -= MoveInterval;
    if (std::abs(ScrollOffset) > TextWidth)
        ScrollOffset = Width;
    Changed();
}

void TGDIMovingText::GetTextLayout(QPointF &origin, QRectF &rect, int offsetX, int offsetY) const
{
    origin = QPointF(ScrollOffset + FRect.x() + offsetX, FRect.y() + offsetY);
    rect = QRectF(offsetX + ScrollOffset + FRect.x(), offsetY + FRect.y(),
                  FRect.width() - ScrollOffset + 10, FRect.height());
}

void TGDIMovingText::Paint(QPainter &painter, int offsetX, int offsetY)
{
    TextWidth = MeasureWidth(Text);
    painter.save();
    painter.setClipRect(GetTextRegion().translated(offsetX, offsetY), Qt::ReplaceClip);
    TGDIText::Paint(painter, offsetX, offsetY);
    painter.restore();
}

bool TGDIMovingText::LoadFromXML(const QDomElement *node)
{
    const bool ok =
        TGDIText::LoadFromXML(node) && TAttributeReader(*node)
                                           .Int("MoveInterval", [this](int v) { MoveInterval = v; })
                                           .Int("TimeInterval", [this](int v) { TimeInterval = v; })
                                           .Ok();
    if (ok) {
        FTimer->setInterval(TimeInterval > 0 ? TimeInterval : 1);
        ScrollOffset = Width;
    }
    return ok;
}

bool TGDIMovingText::SaveToXML(QDomElement *node) const
{
    if (!TGDIText::SaveToXML(node))
        return false;
    Put(*node, "MoveInterval", MoveInterval);
    Put(*node, "TimeInterval", TimeInterval);
    return true;
}

// ---- Picture

TGDIIMG::TGDIIMG()
{
    KindName = QStringLiteral("IMAGE");
}

void TGDIIMG::SetImage(std::shared_ptr<const QImage> image)
{
    Image = std::move(image);
}

std::shared_ptr<const QImage> DecodeImageFile(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    QImage decoded(path);
    return decoded.isNull() ? nullptr : std::make_shared<const QImage>(std::move(decoded));
}

void TGDIIMG::SetFileName(const QString &v)
{
    FileName = v;
    SetImage(DecodeImageFile(v));
}

void TGDIIMG::LoadFromStream(const QByteArray &bytes)
{
    QImage decoded;
    if (decoded.loadFromData(bytes))
        Image = std::make_shared<const QImage>(std::move(decoded));
    else
        Image.reset();
}

void TGDIIMG::LoadFromGraphic(const QImage *graphic)
{
    if (!graphic) {
        SetImage(nullptr);
        return;
    }
    Image = std::make_shared<const QImage>(*graphic);
}

void TGDIIMG::DrawImage(QPainter &painter, int x, int y)
{
    if (!Image)
        return;
    if (Stretch)
        painter.drawImage(QRect(x, y, Width, Height), *Image);
    else
        painter.drawImage(QPoint(x, y), *Image);
}

void TGDIIMG::AutoSizeToImage()
{
    if (!Image)
        return;
    SetWidth(Image->width());
    SetHeight(Image->height());
}

void TGDIIMG::Paint(QPainter &painter, int offsetX, int offsetY)
{
    if (Image)
        DrawImage(painter, Ceil(offsetX + FRect.x()), Ceil(offsetY + FRect.y()));
}

bool TGDIIMG::LoadFromXML(const QDomElement *node)
{
    return TGDIObject::LoadFromXML(node) &&
           TAttributeReader(*node)
               .Bool("IsLocal", [this](bool v) { IsLocal = v; })
               .Bool("Stretch", [this](bool v) { Stretch = v; })
               .Text("FileName", [this](const QString &v) { SetFileName(v); })
               .Ok();
}

bool TGDIIMG::SaveToXML(QDomElement *node) const
{
    if (!TGDIObject::SaveToXML(node))
        return false;
    PutBool(*node, "Stretch", Stretch);
    PutBool(*node, "IsLocal", IsLocal);
    Put(*node, "FileName", FileName);
    return true;
}

// ---- Pulsing picture

TGDIShrinkImage::TGDIShrinkImage() : FTimer(std::make_unique<QTimer>())
{
    KindName = QStringLiteral("SHRINKIMAGE");
    FTimer->setInterval(Interval);
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { PulseTick(); });
    FTimer->start();
}

TGDIShrinkImage::~TGDIShrinkImage() = default;

void TGDIShrinkImage::SetEnableShrink(bool v)
{
    if (EnableShrink == v)
        return;
    EnableShrink = v;
    Alpha = 255;
    if (v)
        FTimer->start();
    else
        FTimer->stop();
}

void TGDIShrinkImage::SetInterval(int v)
{
    Interval = v;
    FTimer->setInterval(v > 0 ? v : 1);
}

bool TGDIShrinkImage::PulseTimerActive() const
{
    return FTimer->isActive();
}

void TGDIShrinkImage::PulseTick()
{
    Alpha += Falling ? -AlphaDiff : AlphaDiff;
    if (Alpha > 254) {
        Alpha = 255;
        Falling = true;
    }
    if (Alpha <= MinAlpha) {
        Alpha = MinAlpha;
        Falling = false;
    }
    Changed();
}

void TGDIShrinkImage::DrawImage(QPainter &painter, int x, int y)
{
    if (!EnableShrink) {
        TGDIIMG::DrawImage(painter, x, y);
        return;
    }
    if (!Image)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::clamp(Alpha, 0, 255) / 255.0);
    const QRect target = Stretch ? QRect(x, y, Width, Height) : QRect(QPoint(x, y), Image->size());
    painter.drawImage(target, *Image, Image->rect());
    painter.restore();
}

bool TGDIShrinkImage::LoadFromXML(const QDomElement *node)
{
    return TGDIIMG::LoadFromXML(node) &&
           TAttributeReader(*node)
               .Bool("EnableShrink", [this](bool v) { SetEnableShrink(v); })
               .Int("Interval", [this](int v) { SetInterval(v); })
               .Int("MinAlpha", [this](int v) { MinAlpha = v; })
               .Int("AlphaDiff", [this](int v) { SetAlphaDiff(v); })
               .Ok();
}

bool TGDIShrinkImage::SaveToXML(QDomElement *node) const
{
    if (!TGDIIMG::SaveToXML(node))
        return false;
    PutBool(*node, "EnableShrink", EnableShrink);
    Put(*node, "Interval", Interval);
    Put(*node, "AlphaDiff", AlphaDiff);
    Put(*node, "MinAlpha", MinAlpha);
    return true;
}

// ---- Hover highlight

TGDIRGN::TGDIRGN()
{
    KindName = QStringLiteral("RGN");
}

void TGDIRGN::Paint(QPainter &painter, int offsetX, int offsetY)
{
    if (Hovered)
        painter.fillRect(FRect.translated(offsetX, offsetY), Argb(Color));
}

bool TGDIRGN::LoadFromXML(const QDomElement *node)
{
    return TGDIObject::LoadFromXML(node) &&
           TAttributeReader(*node).Color("Color", [this](QRgb v) { SetColor(v); }).Ok();
}

bool TGDIRGN::SaveToXML(QDomElement *node) const
{
    if (!TGDIObject::SaveToXML(node))
        return false;
    PutColor(*node, "Color", Color);
    return true;
}

// ---- The list

TGDIElements::~TGDIElements()
{
    Clear();
}

void TGDIElements::Clear()
{
    FItems.clear();
}

int TGDIElements::Add(std::unique_ptr<TGDIObject> element)
{
    FItems.push_back(std::move(element));
    return int(FItems.size()) - 1;
}

TGDIObject *TGDIElements::GetItem(int index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

void TGDIElements::SetScreenLeft(int v)
{
    ScreenLeft = v;
    for (auto &item : FItems)
        item->ScreenLeft = v;
}

void TGDIElements::SetScreenTop(int v)
{
    ScreenTop = v;
    for (auto &item : FItems)
        item->ScreenTop = v;
}

void TGDIElements::SetOnChange(std::function<void()> handler)
{
    FOnChange = handler;
    for (auto &item : FItems)
        item->OnChange = handler;
}

bool TGDIElements::MouseMove(int x, int y, int shift)
{
    bool hand = false;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        TGDIObject &item = **it;
        if (!item.Visible)
            continue;
        const bool hit = item.HitTest(x, y);
        if (hit) {
            item.DoMouseMove(x, y, shift);
            hand = hand || item.EnableClick;
        }
        item.Hovered = hit;
    }
    if (FOnChange)
        FOnChange();
    return hand;
}

void TGDIElements::MouseDown(int x, int y)
{
    // A click may change the list (a handler hides the card): walk a copy of
    // the pointers as they were.
    std::vector<TGDIObject *> items;
    for (auto &item : FItems)
        items.push_back(item.get());
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->Visible && (*it)->GetRect().contains(QPointF(x, y)))
            (*it)->DoClick(x, y);
    if (FOnChange)
        FOnChange();
}

void TGDIElements::Paint(QPainter &painter, int offsetX, int offsetY)
{
    for (auto &item : FItems)
        item->DrawIfVisible(&painter, offsetX, offsetY);
}

bool TGDIElements::SaveToXML(QDomElement &node) const
{
    QDomDocument doc = node.ownerDocument();
    for (const auto &item : FItems) {
        QDomElement child = doc.createElement(item->KindName);
        item->SaveToXML(&child);
        node.appendChild(child);
    }
    return true;
}

bool TGDIElements::LoadFromXML(const QDomElement &node)
{
    Clear();
    for (QDomElement child = node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString kind = child.tagName();
        std::unique_ptr<TGDIObject> element;
        if (kind == u"TEXT")
            element = std::make_unique<TGDIText>();
        else if (kind == u"MOVINGTEXT")
            element = std::make_unique<TGDIMovingText>();
        else if (kind == u"IMAGE")
            element = std::make_unique<TGDIIMG>();
        else if (kind == u"RGN")
            element = std::make_unique<TGDIRGN>();
        else if (kind == u"SHRINKIMAGE")
            element = std::make_unique<TGDIShrinkImage>();
        else
            continue;
        if (!element->LoadFromXML(&child))
            return false;
        Add(std::move(element));
    }
    return true;
}
