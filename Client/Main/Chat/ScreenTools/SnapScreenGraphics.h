#pragma once
// The annotations of the screen-capture tool: the items the user drew and
// how each kind is painted. All shapes share one pen, red and 3 px wide.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QFont;
class QLineEdit;
class QPainter;
class QWidget;

// The tool chosen in the tool bar; a drawing tool makes items of kind
// tool - 1.
enum class TSnapTool : uint8_t { Default = 0, Rectangle, Ellipse, Arrow, Brush, Text };
enum class TGraphicKind : uint8_t { Rectangle = 0, Ellipse, Arrow, Brush, Text };

// The two barb ends of an arrow from start to end: 10 px back along the
// shaft and 5 px to either side, truncated toward zero; none for a zero
// length.
std::optional<std::pair<QPoint, QPoint>> ArrowBarbs(const QPoint &start, const QPoint &end);

// The rectangle spanned by two corners (left, top, width, height).
QRect SpannedRect(const QPoint &a, const QPoint &b);

// One shape as it is drawn: an item, or the one being dragged out.
struct TGraphicShape {
    TGraphicKind Kind = TGraphicKind::Rectangle;
    QPoint Start;
    QPoint End;
    QVector<QPoint> Points; // a brush stroke's positions after the start
    QString Text;
};

// The font the text items are drawn in (16 px) and typed in (12 pt).
QFont SnapTextFont(bool forEdit);
void DrawGraphicShape(QPainter &painter, const TGraphicShape &shape);

// An annotation placed by the user. A text item owns its edit (a child of
// the capture window) until the item goes.
class TToolGraphicItem
{
public:
    explicit TToolGraphicItem(TGraphicShape shape);
    ~TToolGraphicItem();
    TToolGraphicItem(const TToolGraphicItem &) = delete;
    TToolGraphicItem &operator=(const TToolGraphicItem &) = delete;

    const TGraphicShape &Shape() const { return FShape; }
    QRect Bounds() const { return SpannedRect(FShape.Start, FShape.End); }

    // The edit of a text item; none for other kinds or before CreateEdit.
    QLineEdit *Edit() const { return FEdit.get(); }
    bool EditClosed() const { return FEditClosed; }
    // Makes the 200 x 24 red edit at the start point inside parent and
    // focuses it; Enter closes it. closed runs after each close.
    void CreateEdit(QWidget *parent, std::function<void()> closed);
    // Once per item: keeps the trimmed text and hides the edit.
    void CloseEdit();

private:
    TGraphicShape FShape;
    std::unique_ptr<QLineEdit> FEdit;
    bool FEditClosed = false;
    std::function<void()> FClosed;
};
