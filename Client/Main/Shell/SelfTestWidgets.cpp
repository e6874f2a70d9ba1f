#include "SelfTestWidgets.h"

#include "VTUI_ObjectNames.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_ShadowFrm.h"
#include "VTUI_ZoneView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <cxxabi.h>
#include <typeinfo>

namespace SelfTestWidgets
{

namespace
{

QString UnitName(const QWidget &window)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(window).name(), nullptr, nullptr, &status);
    QString name =
        QString::fromLatin1(status == 0 && demangled ? demangled : typeid(window).name());
    std::free(demangled);
    name = name.mid(name.lastIndexOf(u':') + 1);
    if (name.size() > 1 && name.startsWith(u'T') && name.at(1).isLetter())
        name.remove(0, 1);
    return name;
}

QList<QObject *> Roots(const QList<QObject *> &extraRoots)
{
    QList<QObject *> roots;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        WindowName(window);
        roots.append(window);
    }
    for (QObject *root : extraRoots)
        if (root)
            roots.append(root);
    return roots;
}

// Every object named name under root, root included, once: a window owned
// by another is both a root and its child.
void Collect(QObject *root, const QString &name, QList<QObject *> &into)
{
    QList<QObject *> found = root->findChildren<QObject *>(name);
    if (root->objectName() == name)
        found.prepend(root);
    for (QObject *object : found)
        if (!into.contains(object))
            into.append(object);
}

bool IsShown(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget->isVisible();
}

void SendMouse(QWidget &widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF at = QRectF(widget.rect()).center();
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void SendKey(QWidget &target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

std::optional<QString> OwnText(QWidget &widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(&widget))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(&widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(&widget))
        return button->text();
    if (auto *edit = qobject_cast<QTextEdit *>(&widget))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(&widget))
        return edit->toPlainText();
    if (auto *control = dynamic_cast<TVTCaptionControl *>(&widget))
        return control->Caption();
    if (auto *button = dynamic_cast<TVTBaseButton *>(&widget))
        return button->Caption();
    // A drop-down list without an edit draws its item itself (one with an
    // edit shows it there).
    if (auto *box = dynamic_cast<TVTComboBox *>(&widget); box && !box->EditMode())
        return box->Text();
    if (const QVariant shown = widget.property(ShownTextProperty); shown.isValid())
        return shown.toString();
    return std::nullopt;
}

} // namespace

QString WindowName(QWidget *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(UnitName(*window));
    return window->objectName();
}

QStringList VisibleWindowNames()
{
    QStringList names;
    // A form's shadow and a tool tip are no windows of their own to a user.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::ToolTip &&
            !dynamic_cast<TVTUI_ShadowForm *>(window))
            names.append(WindowName(window));
    names.sort();
    return names;
}

TFound Find(const QString &path, const QList<QObject *> &extraRoots)
{
    const qsizetype slash = path.indexOf(u'/');
    const QString windowName = slash < 0 ? QString() : path.left(slash);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || (slash >= 0 && windowName.isEmpty()) || name.contains(u'/'))
        return {nullptr, QStringLiteral("bad name \"%1\": NAME or WINDOW/NAME").arg(path)};
    QList<QObject *> found;
    for (QObject *root : Roots(extraRoots))
        if (windowName.isEmpty() || root->objectName() == windowName)
            Collect(root, name, found);
    QList<QObject *> shown;
    QObject *action = nullptr;
    bool hidden = false;
    for (QObject *object : found) {
        if (IsShown(object))
            shown.append(object);
        else if (qobject_cast<QAction *>(object) && !action)
            action = object;
        else
            hidden = hidden || object->isWidgetType();
    }
    if (shown.size() > 1) {
        QStringList paths;
        for (QObject *object : shown)
            paths.append(WindowName(static_cast<QWidget *>(object)->window()) + u'/' + name);
        paths.sort();
        paths.removeDuplicates();
        const QString error = paths.size() < shown.size()
                                  ? QStringLiteral("%1 names %2 visible widgets (%3), more "
                                                   "than one in a window: no name tells them "
                                                   "apart")
                                  : QStringLiteral("%1 names %2 visible widgets: write %3");
        return {nullptr, error.arg(path).arg(shown.size()).arg(paths.join(QStringLiteral(" or ")))};
    }
    if (shown.size() == 1)
        return {shown.first(), {}};
    if (action)
        return {action, {}};
    return {nullptr, hidden ? QStringLiteral("%1 is not visible").arg(path)
                            : QStringLiteral("no widget named %1").arg(path)};
}

void Click(QWidget &widget)
{
    // The pointer comes in, presses and lets go, as a real click does; the
    // press may close the widget's window, so the rest goes only to a
    // widget still there.
    QPointer<QWidget> alive(&widget);
    // A press gives the focus as the application gives it to a real one:
    // to the first widget from here up to the window that takes it on a click.
    for (QWidget *taker = &widget; taker;
         taker = taker->isWindow() ? nullptr : taker->parentWidget())
        if (taker->isEnabled() && (taker->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            taker->setFocus(Qt::MouseFocusReason);
            break;
        }
    QEnterEvent enter(QRectF(widget.rect()).center(), QRectF(widget.rect()).center(),
                      widget.mapToGlobal(QRectF(widget.rect()).center()));
    QApplication::sendEvent(&widget, &enter);
    SendMouse(widget, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    if (alive)
        SendMouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

QWidget &InputTarget(QWidget &widget)
{
    if (QWidget *proxy = widget.focusProxy())
        return *proxy;
    if (qobject_cast<QLineEdit *>(&widget) || qobject_cast<QTextEdit *>(&widget) ||
        qobject_cast<QPlainTextEdit *>(&widget))
        return widget;
    const QList<QLineEdit *> edits = widget.findChildren<QLineEdit *>();
    return edits.size() == 1 ? *edits.first() : widget;
}

void Type(QWidget &target, const QString &text)
{
    QPointer<QWidget> alive(&target);
    for (qsizetype i = 0; i < text.size() && alive; ++i) {
        // A character outside the basic plane travels as its two halves in one event.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // A key of the keyboard's own (ASCII) has its key code, as a real press has.
        const char16_t unit = text.at(i).unicode();
        const int key = unit > 0x20 && unit < 0x7f ? QChar(unit).toUpper().unicode() : 0;
        SendKey(target, unit == u' ' ? Qt::Key_Space : key, Qt::NoModifier, text.mid(i, length));
        i += length - 1;
    }
}

bool PressKey(QWidget &target, const QString &keyName)
{
    const QKeySequence sequence = QKeySequence::fromString(keyName, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return false;
    const QKeyCombination combination = sequence[0];
    QString text;
    switch (combination.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        text = QStringLiteral("\r");
        break;
    case Qt::Key_Tab:
        text = QStringLiteral("\t");
        break;
    case Qt::Key_Escape:
        text = QStringLiteral("\x1b");
        break;
    default:
        break;
    }
    SendKey(target, combination.key(), combination.keyboardModifiers(), text);
    return true;
}

std::optional<QString> TextOf(QWidget &widget)
{
    if (std::optional<QString> own = OwnText(widget))
        return own;
    QStringList texts;
    for (QWidget *child : widget.findChildren<QWidget *>())
        if (child->isVisibleTo(&widget))
            if (std::optional<QString> text = OwnText(*child); text && !text->isEmpty())
                texts.append(*text);
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(u'\n');
}

std::optional<bool> CheckedOf(QWidget &widget)
{
    if (auto *box = dynamic_cast<TVTCheckBox *>(&widget))
        return box->Checked();
    if (auto *radio = dynamic_cast<TVTRadioButton *>(&widget))
        return radio->Checked();
    if (auto *button = qobject_cast<QAbstractButton *>(&widget); button && button->isCheckable())
        return button->isChecked();
    return std::nullopt;
}

TRows RowsOf(QWidget &widget)
{
    QList<QWidget *> candidates{&widget};
    candidates.append(widget.findChildren<QWidget *>());
    // A list controller that is no widget (a page's view of its own) is a
    // child object of its zone view; the one whose page shows answers.
    for (QObject *child : widget.children())
        if (auto *rows = dynamic_cast<IVTRowActivation *>(child); rows && rows->RowsShown())
            if (!child->isWidgetType())
                return {rows, nullptr, &widget};
    for (QWidget *candidate : candidates) {
        if (auto *rows = dynamic_cast<IVTRowActivation *>(candidate))
            return {rows, nullptr, candidate};
        if (std::unique_ptr<IVTRowActivation> adapted = AdaptedRows(*candidate)) {
            IVTRowActivation *rows = adapted.get();
            return {rows, std::move(adapted), candidate};
        }
    }
    return {};
}

QRect RowsViewport(QWidget &view)
{
    QRect area = view.rect();
    if (auto *zones = dynamic_cast<TVTZoneView *>(&view); zones && zones->LockZoneList()) {
        // Laid out now: rows added since the last paint have their places.
        zones->EnsureBuilt();
        const TRect display = zones->DisplayRect();
        area = QRect(display.Left, display.Top, zones->GetActualClientWidth(),
                     zones->GetActualClientHeight());
        zones->UnLockZoneList();
    }
    QRect shown(view.mapToGlobal(area.topLeft()), area.size());
    for (QWidget *parent = view.isWindow() ? nullptr : view.parentWidget(); parent;
         parent = parent->isWindow() ? nullptr : parent->parentWidget())
        shown &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    return shown;
}

} // namespace SelfTestWidgets
