#include "SnapScreenGraphics.h"

#include "VTUI_Edits.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace
{

constexpr int BarbBack = 10;
constexpr QSize TextEditSize{200, 24};

} // namespace

std::optional<std::pair<QPoint, QPoint>> ArrowBarbs(const QPoint &start, const QPoint &end)
{
    const double dx = start.x() - end.x();
    const double dy = start.y() - end.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0)
        return std::nullopt;
    const auto at = [&](double x, double y) {
        return QPoint(end.x() + static_cast<int>(BarbBack * x / length),
                      end.y() + static_cast<int>(BarbBack * y / length));
    };
    return std::pair{at(dx + dy / 2, dy - dx / 2), at(dx - dy / 2, dy + dx / 2)};
}

QRect SpannedRect(const QPoint &a, const QPoint &b)
{
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                 std::abs(a.y() - b.y()));
}

QFont SnapTextFont(bool forEdit)
{
    QFont font = QApplication::font();
    if (forEdit)
        font.setPointSize(12);
    else
        font.setPixelSize(16);
    return font;
}

void DrawGraphicShape(QPainter &painter, const TGraphicShape &shape)
{
    painter.save();
    painter.setPen(QPen(QColor(0xFF, 0, 0), 3.0));
    painter.setBrush(Qt::NoBrush);
    const QRect bounds = SpannedRect(shape.Start, shape.End);
    switch (shape.Kind) {
    case TGraphicKind::Rectangle:
        painter.drawRect(bounds);
        break;
    case TGraphicKind::Ellipse:
        painter.drawEllipse(bounds);
        break;
    case TGraphicKind::Arrow:
        painter.drawLine(shape.Start, shape.End);
        if (const auto barbs = ArrowBarbs(shape.Start, shape.End)) {
            painter.drawLine(shape.End, barbs->first);
            painter.drawLine(shape.End, barbs->second);
        }
        break;
    case TGraphicKind::Brush: {
        QPoint from = shape.Start;
        for (const QPoint &to : shape.Points) {
            painter.drawLine(from, to);
            from = to;
        }
        break;
    }
    case TGraphicKind::Text:
        if (!shape.Text.isEmpty()) {
            painter.setFont(SnapTextFont(false));
            painter.drawText(QRect(shape.Start, QSize(4096, 4096)), Qt::AlignLeft | Qt::AlignTop,
                             shape.Text);
        }
        break;
    }
    painter.restore();
}

TToolGraphicItem::TToolGraphicItem(TGraphicShape shape) : FShape(std::move(shape)) {}

TToolGraphicItem::~TToolGraphicItem() = default;

void TToolGraphicItem::CreateEdit(QWidget *parent, std::function<void()> closed)
{
    FClosed = std::move(closed);
    auto *edit = new TVTEdit(parent);
    FEdit.reset(edit);
    edit->SetBorderEanbled(false);
    edit->setFrame(false);
    edit->setFont(SnapTextFont(true));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, QColor(0xFF, 0, 0));
    edit->setPalette(palette);
    edit->setGeometry(QRect(FShape.Start, TextEditSize));
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] { CloseEdit(); });
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
}

void TToolGraphicItem::CloseEdit()
{
    if (!FEdit || FEditClosed)
        return;
    FEditClosed = true;
    FShape.Text = FEdit->text().trimmed();
    FEdit->hide();
    if (FClosed)
        FClosed();
}
