#include "VTUI_PasswordEdit.h"

#include "VTUI_ErrorHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QValidator>

namespace
{

constexpr const char *Unit = "VTUI_PasswordEdit";

// Drops every blank from what is proposed, wherever it came from.
class TNoBlanksValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        int before = 0;
        for (int i = 0; i < pos && i < input.size(); ++i)
            if (input.at(i).isSpace())
                ++before;
        input.remove(QRegularExpression(QStringLiteral("\\s")));
        pos = std::max(0, pos - before);
        return Acceptable;
    }
};

} // namespace

// Qt has no mask per widget: the style answers it.
class TPasswordCharStyle : public QProxyStyle
{
public:
    QChar Mask = u'*';

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return Mask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TVTPasswordEdit::TVTPasswordEdit(QWidget *parent) : TVTEdit(parent), FStyle(new TPasswordCharStyle)
{
    FStyle->setParent(this);
    setStyle(FStyle);
    setValidator(new TNoBlanksValidator(this));
    setEchoMode(QLineEdit::Password);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TVTPasswordEdit::SetPasswordChar(QChar value)
{
    UIGuarded({Unit, "TVTPasswordEdit.SetPasswordChar"}, [&] {
        FPasswordChar = value;
        FStyle->Mask = value;
        // The line edit reads the mask from its style on a style change.
        QEvent styleChange(QEvent::StyleChange);
        QApplication::sendEvent(this, &styleChange);
        setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
        update();
    });
}

void TVTPasswordEdit::keyPressEvent(QKeyEvent *event)
{
    // A masked password is never copied, and a cut would only lose it.
    if (echoMode() != QLineEdit::Normal &&
        (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))) {
        event->accept();
        return;
    }
    TVTEdit::keyPressEvent(event);
}
