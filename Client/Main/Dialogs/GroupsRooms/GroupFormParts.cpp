#include "GroupFormParts.h"

#include "ContactFormParts.h"
#include "VTUI_Btns.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Panels.h"
#include "VTUI_SkinManager.h"

#include <QPainter>
#include <QPalette>

namespace
{

constexpr QRgb ReadOnlyGrey = 0xE6E6E6;

} // namespace

TVTEdit *NewLimitedEdit(QWidget *parent, const char *name, int maxLength, int x, int y, int width)
{
    auto *edit = new TVTEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    placeDesignChild(edit, x, y, width, EditHeight);
    return edit;
}

TVTMemo *NewLimitedMemo(QWidget *parent, const char *name, int maxLength, int x, int y, int width,
                        int height)
{
    auto *memo = new TVTMemo(parent);
    memo->setObjectName(QLatin1String(name));
    placeDesignChild(memo, x, y, width, height);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // Cut at the limit, never inside a surrogate pair.
        qsizetype keep = maxLength;
        if (keep > 0 && text.at(keep - 1).isHighSurrogate())
            --keep;
        QTextCursor cursor = memo->textCursor();
        const int position = std::min(cursor.position(), int(keep));
        memo->setPlainText(text.left(keep));
        cursor = memo->textCursor();
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
    });
    return memo;
}

void SetFieldWritable(QWidget &field, bool writable)
{
    if (auto *edit = qobject_cast<QLineEdit *>(&field))
        edit->setReadOnly(!writable);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(&field))
        memo->setReadOnly(!writable);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, writable ? QColor(Qt::white) : QColor(ReadOnlyGrey));
    field.setPalette(palette);
}

bool FieldWritable(const QWidget &field)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(&field))
        return !edit->isReadOnly();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(&field))
        return !memo->isReadOnly();
    return false;
}

QString TrimmedText(const TVTEdit &edit)
{
    return edit.Text().trimmed();
}

QString TrimmedText(const TVTMemo &memo)
{
    return memo.Text().trimmed();
}

TVTPanel *NewSectionHeader(QWidget *parent, const char *name, const QString &caption, int y,
                           int width)
{
    auto *panel = new TVTPanel(parent);
    panel->setObjectName(QLatin1String(name));
    placeDesignChild(panel, 0, y, width, 25);
    panel->SetTransparent(false);
    panel->SetColor(clWhite);
    panel->OnCustomPaint = [panel, caption](QObject *, QPainter &graphics, const QRect &rect) {
        graphics.setFont(panel->font());
        graphics.setPen(ColorToQColor(clBlack));
        const QFontMetrics metrics(panel->font());
        const int captionWidth = metrics.horizontalAdvance(caption);
        graphics.drawText(QPoint(rect.left() + 12, rect.top() + 4 + metrics.ascent()), caption);
        QColor line = ColorToQColor(SkinManager().CurrentTheme.Color);
        line.setAlpha(80);
        graphics.setPen(line);
        const int left = rect.left() + 12 + captionWidth + 20;
        const int middle = rect.top() + rect.height() / 2;
        graphics.drawLine(left, middle, left + std::max(0, rect.width() - captionWidth - 60),
                          middle);
    };
    return panel;
}

TOkCancel NewOkCancel(QWidget *form, int width, int height)
{
    TOkCancel buttons;
    buttons.OK = NewButton(form, "btnOK", QStringLiteral(u"确定"), width - 166, height - 34);
    buttons.Cancel = NewButton(form, "btnCancel", QStringLiteral(u"取消"), width - 83, height - 34);
    return buttons;
}
