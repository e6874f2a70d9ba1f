#pragma once
// The hover cards' retained drawing model: a list of elements (text,
// scrolling text, picture, pulsing picture, hover highlight) painted in list
// order onto one picture, hit-tested from the top down (every element under
// the pointer takes part), with a delayed hint and an XML form.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QDomElement;
class QPainter;
class QTimer;

// The picture in the file; none when the name is empty, the file missing or
// not a picture.
std::shared_ptr<const QImage> DecodeImageFile(const QString &path);

// Font style bits as stored: 1 bold, 2 italic, 4 underline, 8 strikeout.
QFont MakeCardFont(const QString &family, int size, int styleBits, int unit);

// The small framed tool tip of an element.
class TGDIHintWindow : public QLabel
{
public:
    TGDIHintWindow();

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TGDIObject
{
public:
    using TPointEvent = std::function<void(TGDIObject &sender, int x, int y)>;
    using TMoveEvent = std::function<void(TGDIObject &sender, int x, int y, int shift)>;
    using TChangeEvent = std::function<void()>;

    TGDIObject();
    virtual ~TGDIObject();
    TGDIObject(const TGDIObject &) = delete;
    TGDIObject &operator=(const TGDIObject &) = delete;

    virtual void SetPosX(int v);
    virtual void SetPosY(int v);
    virtual void SetWidth(int v);
    virtual void SetHeight(int v);
    virtual void SetVisible(bool v) { Visible = v; }
    virtual void SetName(const QString &v) { Name = v; }
    virtual void SetHint(const QString &v) { Hint = v; }
    QRectF GetRect() const { return FRect; }
    virtual void DoHint(int x, int y);
    virtual void DoClick(int x, int y);
    virtual void DoMouseMove(int x, int y, int shift);
    virtual void Paint(QPainter &painter, int offsetX, int offsetY);
    // False without a node. A value that does not convert ends the reading
    // with false; what was read before it stays.
    virtual bool LoadFromXML(const QDomElement *node);
    virtual bool SaveToXML(QDomElement *node) const;

    void DrawIfVisible(QPainter *painter, int offsetX, int offsetY);
    bool HitTest(int x, int y);
    void HintTimerTick();
    void ShowHintWindow(const QPoint &p);
    void HideHintWindow();
    bool HintTimerActive() const;
    TGDIHintWindow *HintWindowShown() const;
    void Changed() const
    {
        if (OnChange)
            OnChange();
    }

    int ScreenLeft = 0, ScreenTop = 0;
    bool Hovered = false;
    int MouseX = 0, MouseY = 0;
    TPointEvent OnClick;
    TMoveEvent OnMouseMove;
    TChangeEvent OnChange;
    TPointEvent OnHint;
    int PosX = 0, PosY = 0, Width = 0, Height = 0;
    bool Visible = true;
    QString Name = QStringLiteral("未知");
    QString Hint;
    bool ShowHint = false;
    bool EnableHovered = false;
    QString LinkedURL;
    bool EnableClick = false;
    QString KindName;
    int HintInterval = 1000;
    bool EnableHint = false;

protected:
    QRectF FRect;    // layout rectangle, kept with PosX..Height
    QPointF FOrigin; // origin point, kept with PosX, PosY

private:
    std::unique_ptr<TGDIHintWindow> FHintWindow;
    std::unique_ptr<QTimer> FHintTimer;
    bool FHintPending = false;
};

class TGDIText : public TGDIObject
{
public:
    TGDIText();

    virtual void SetFontSize(int v);
    virtual void SetFontFamilyName(const QString &v);
    virtual void SetFontStyle(int v);
    virtual void SetFontColor(QRgb v);
    virtual void SetFontUnitPoint(int v);
    virtual void SetHoveredFontSize(int v);
    virtual void SetHoveredFontFamilyName(const QString &v);
    virtual void SetHoveredFontStyle(int v);
    virtual void SetHoveredFontColor(QRgb v);
    virtual void SetHoveredFontUnitPoint(int v);
    virtual QRectF GetTextRegion() const;
    virtual void GetTextLayout(QPointF &origin, QRectF &rect, int offsetX, int offsetY) const;
    void Paint(QPainter &painter, int offsetX, int offsetY) override;
    bool LoadFromXML(const QDomElement *node) override;
    bool SaveToXML(QDomElement *node) const override;

    void SetText(const QString &v);
    void SetAutoSize(bool v) { AutoSize = v; }
    // Width of the text in the normal font with the fraction cut off; 0 when
    // empty.
    int MeasureWidth(const QString &text) const;
    // The text cut to the rectangle's width with "..." appended, stepping by
    // whole characters as a reader sees them.
    QString EllipsisText(double rectWidth) const;

    const QFont &NormalFont() const { return FFont; }
    const QFont &HoveredFont() const { return FHoveredFont; }

    QString Text = QStringLiteral("未知");
    int PrintStyle = 0;
    bool IsDrawShadow = false;
    QRgb ShadowColor = qRgba(255, 255, 255, 100);
    bool IsAutoShadowColor = true;
    bool AutoSize = false;
    bool EndEllipsis = false;
    int FontSize, FontStyle = 0, FontUnitPoint = 3;
    QString FontFamilyName;
    QRgb FontColor = qRgba(0, 0, 0, 255);
    int HoveredFontSize, HoveredFontStyle = 4, HoveredFontUnitPoint = 3;
    QString HoveredFontFamilyName;
    QRgb HoveredFontColor = qRgba(0, 0, 255, 255);
    int TextWidth = 0;

protected:
    void PaintText(QPainter &painter, const QPointF &origin, const QRectF &rect);

private:
    void RebuildFont();
    void RebuildHoveredFont();

    QFont FFont, FHoveredFont;
};

class TGDIMovingText : public TGDIText
{
public:
    TGDIMovingText();
    ~TGDIMovingText() override;

    void GetTextLayout(QPointF &origin, QRectF &rect, int offsetX, int offsetY) const override;
    void Paint(QPainter &painter, int offsetX, int offsetY) override;
    bool LoadFromXML(const QDomElement *node) override;
    bool SaveToXML(QDomElement *node) const override;
    // One step of the scrolling timer.
    void StepTick();

    int ScrollOffset = 0;
    int TimeInterval = 1000;
    int MoveInterval = 1;

private:
    std::unique_ptr<QTimer> FTimer;
};

class TGDIIMG : public TGDIObject
{
public:
    TGDIIMG();

    virtual void SetImage(std::shared_ptr<const QImage> image);
    virtual void LoadFromStream(const QByteArray &bytes);
    virtual void LoadFromGraphic(const QImage *graphic);
    virtual void DrawImage(QPainter &painter, int x, int y);
    virtual void AutoSizeToImage();
    void Paint(QPainter &painter, int offsetX, int offsetY) override;
    bool LoadFromXML(const QDomElement *node) override;
    bool SaveToXML(QDomElement *node) const override;
    void SetFileName(const QString &v);

    QString FileName;
    bool Stretch = false;
    bool IsLocal = true;
    std::shared_ptr<const QImage> Image; // shared with whoever gave it
};

class TGDIShrinkImage : public TGDIIMG
{
public:
    TGDIShrinkImage();
    ~TGDIShrinkImage() override;

    void DrawImage(QPainter &painter, int x, int y) override;
    bool LoadFromXML(const QDomElement *node) override;
    bool SaveToXML(QDomElement *node) const override;
    void SetEnableShrink(bool v);
    void SetInterval(int v);
    void SetAlphaDiff(int v) { AlphaDiff = v; }
    // One step of the pulse timer.
    void PulseTick();
    bool PulseTimerActive() const;

    int Interval = 200;
    int AlphaDiff = 10;
    int Alpha = 255;
    int MinAlpha = 200;
    bool Falling = true;
    bool EnableShrink = true;

private:
    std::unique_ptr<QTimer> FTimer;
};

class TGDIRGN : public TGDIObject
{
public:
    TGDIRGN();

    void Paint(QPainter &painter, int offsetX, int offsetY) override;
    bool LoadFromXML(const QDomElement *node) override;
    bool SaveToXML(QDomElement *node) const override;
    void SetColor(QRgb v) { Color = v; }

    QRgb Color = qRgba(184, 210, 224, 128);
};

class TGDIElements
{
public:
    TGDIElements() = default;
    ~TGDIElements();
    TGDIElements(const TGDIElements &) = delete;
    TGDIElements &operator=(const TGDIElements &) = delete;

    void Clear();
    // True when an element meant to be clicked is under the pointer (the
    // host shows the hand cursor then).
    bool MouseMove(int x, int y, int shift);
    void MouseDown(int x, int y);
    void Paint(QPainter &painter, int offsetX, int offsetY);
    bool LoadFromXML(const QDomElement &node);
    bool SaveToXML(QDomElement &node) const;

    // The list takes the element; its index.
    int Add(std::unique_ptr<TGDIObject> element);
    template <class T> T *AddNew()
    {
        auto element = std::make_unique<T>();
        T *raw = element.get();
        Add(std::move(element));
        return raw;
    }
    TGDIObject *GetItem(int index) const;
    int Count() const { return int(FItems.size()); }
    // Each stores the value and copies it into the elements present now.
    void SetScreenLeft(int v);
    void SetScreenTop(int v);
    void SetOnChange(std::function<void()> handler);

    int ScreenLeft = 0, ScreenTop = 0;

private:
    std::vector<std::unique_ptr<TGDIObject>> FItems;
    std::function<void()> FOnChange;
};
