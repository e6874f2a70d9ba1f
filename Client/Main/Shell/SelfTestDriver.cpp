#include "SelfTestDriver.h"

#include "SelfTestWidgets.h"
#include "ShellPrompts.h"
#include "VTUI_Keyboard.h"
#include "VTUI_PageControl.h"
#include "VTUI_ZoneView.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

using namespace SelfTestWidgets;

const TSelfTestDriver::TCommand TSelfTestDriver::Commands[] = {
    {"windows", 0, false, "", "the visible windows' names", &TSelfTestDriver::Windows},
    {"click", 1, false, "NAME", "clicks the widget, or triggers the action",
     &TSelfTestDriver::Click},
    {"type", 0, true, "TEXT", "types where a key goes", &TSelfTestDriver::Type},
    {"type-in", 1, true, "NAME TEXT", "focuses the widget and types into it",
     &TSelfTestDriver::TypeIn},
    {"key", 1, false, "KEY",
     "presses a key (Return, Escape, Ctrl+A) where a user's would go: an open menu, else a modal "
     "window, else the window last clicked or typed into, else the active one; at its focus",
     &TSelfTestDriver::Key},
    {"text", 1, false, "NAME", "the widget's text", &TSelfTestDriver::Text},
    {"checked", 1, false, "NAME", "1 when the check box or radio button is checked, else 0",
     &TSelfTestDriver::Checked},
    {"focus", 0, false, "", "the widget a key goes to, WINDOW/NAME", &TSelfTestDriver::Focus},
    {"active", 0, false, "",
     "the active window and the widget with the keyboard in it, WINDOW/NAME (nothing when "
     "none of ours is active)",
     &TSelfTestDriver::Active},
    {"place", 1, false, "NAME",
     "the widget's place on the screen and its window's native id, X Y WIDTH HEIGHT ID",
     &TSelfTestDriver::Place},
    {"page", 2, false, "NAME INDEX", "shows the page control's (or list view's) page of that index",
     &TSelfTestDriver::Page},
    {"rows", 1, false, "NAME", "the list's rows, KEY=TEXT separated by tabs",
     &TSelfTestDriver::Rows},
    {"activate-row", 2, false, "NAME KEY", "double-clicks the list's row",
     &TSelfTestDriver::ActivateRow},
    {"click-link", 3, false, "NAME KEY INDEX",
     "clicks the link of that index (0 the first) on the list's row",
     &TSelfTestDriver::ClickRowLink},
    {"point-face", 2, false, "NAME KEY", "rests the pointer on the face of the list's row",
     &TSelfTestDriver::PointFace},
    {"row-place", 2, false, "NAME KEY",
     "the place on the screen of the part of the list's row in sight and its window's native "
     "id, X Y WIDTH HEIGHT ID",
     &TSelfTestDriver::RowPlace},
    {"title", 1, false, "NAME", "the title of the widget's window (a web page's, once shown)",
     &TSelfTestDriver::Title},
    {"close", 1, false, "NAME", "closes the widget's window, as its title bar's close button does",
     &TSelfTestDriver::Close},
    {"choose", 0, true, "PATH...",
     "the next file or folder chooser's answer (paths separated by |)", &TSelfTestDriver::Choose},
    {"help", 0, false, "", "the commands", &TSelfTestDriver::Help},
    {"quit", 0, false, "", "ends the program", &TSelfTestDriver::Quit},
};

QString SelfTestAnswerText(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            line += QStringLiteral("\\\\");
        else if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\t')
            line += QStringLiteral("\\t");
        else if (c == u'\r')
            line += QStringLiteral("\\r");
        else
            line += c;
    }
    return line;
}

TSelfTestDriver::TSelfTestDriver(TWriter write, TRoots extraRoots)
    : FWrite(std::move(write)), FExtraRoots(std::move(extraRoots))
{
}

QStringList TSelfTestDriver::CommandUsage()
{
    QStringList lines;
    for (const TCommand &command : Commands)
        lines.append(QStringLiteral("%1%2: %3")
                         .arg(QLatin1String(command.Name),
                              *command.Args ? u' ' + QLatin1String(command.Args) : QString(),
                              QLatin1String(command.Does)));
    return lines;
}

void TSelfTestDriver::Post(const QString &line)
{
    FQueue.append(line);
    Schedule();
}

void TSelfTestDriver::Schedule()
{
    if (FScheduled || FQueue.isEmpty())
        return;
    FScheduled = true;
    QTimer::singleShot(0, this, [this] {
        FScheduled = false;
        RunNext();
    });
}

void TSelfTestDriver::RunNext()
{
    if (FQueue.isEmpty())
        return;
    const QString line = FQueue.takeFirst();
    // The rest is scheduled first: a command that opens a modal window
    // leaves them to that window's loop.
    Schedule();
    Run(line);
}

void TSelfTestDriver::Run(const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype space = trimmed.indexOf(u' ');
    const QString name = trimmed.left(space);
    QString rest = space < 0 ? QString() : trimmed.mid(space + 1);
    // The script stands in for the user where a command acts as he would
    // (a click, a key, text typed): what it opens is asked for. A question
    // (what shows, where, what text) is none of his.
    static const QStringList Acts{QStringLiteral("click"),      QStringLiteral("type"),
                                  QStringLiteral("type-in"),    QStringLiteral("key"),
                                  QStringLiteral("page"),       QStringLiteral("activate-row"),
                                  QStringLiteral("click-link"), QStringLiteral("point-face"),
                                  QStringLiteral("close"),      QStringLiteral("choose")};
    if (Acts.contains(name))
        NoteUserInput();
    for (const TCommand &command : Commands) {
        if (name != QLatin1String(command.Name))
            continue;
        TArgs args;
        for (int i = 0; i < command.Words; ++i) {
            rest = rest.trimmed();
            if (rest.isEmpty())
                return Error(QStringLiteral("%1 needs %2").arg(name, QLatin1String(command.Args)));
            const qsizetype end = rest.indexOf(u' ');
            args.Words.append(rest.left(end));
            rest = end < 0 ? QString() : rest.mid(end + 1);
        }
        if (command.Rest && rest.isEmpty())
            return Error(QStringLiteral("%1 needs %2").arg(name, QLatin1String(command.Args)));
        if (!command.Rest && !rest.trimmed().isEmpty())
            return Error(
                *command.Args
                    ? QStringLiteral("%1 takes only %2").arg(name, QLatin1String(command.Args))
                    : QStringLiteral("%1 takes nothing more").arg(name));
        args.Rest = rest;
        return (this->*command.Run)(args);
    }
    Error(QStringLiteral("unknown command \"%1\" (help lists them)").arg(name));
}

void TSelfTestDriver::Ok(const QString &result)
{
    FWrite(result.isEmpty() ? QStringLiteral("selftest: ok")
                            : QStringLiteral("selftest: ok ") + SelfTestAnswerText(result));
}

void TSelfTestDriver::Error(const QString &reason)
{
    FWrite(QStringLiteral("selftest: error ") + SelfTestAnswerText(reason));
}

QWidget *TSelfTestDriver::Widget(const QString &path)
{
    const TFound found = Find(path, FExtraRoots());
    auto *widget = qobject_cast<QWidget *>(found.Object);
    if (!widget)
        Error(found.Object ? QStringLiteral("%1 is no widget").arg(path) : found.Error);
    return widget;
}

QWidget *TSelfTestDriver::KeyboardTarget()
{
    // A menu or list of Qt's takes every key, and a modal window shuts the
    // others out. Else the window last acted on stands for the one the user
    // clicked into: a window system without a window manager may leave
    // another window active, or none.
    // Within a window, its focused widget; with none, the window itself.
    const auto focusIn = [](QWidget *window, QWidget *fallback) {
        return window->focusWidget() ? window->focusWidget() : fallback;
    };
    QWidget *target = nullptr;
    if (QWidget *window = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::activeModalWidget())
        target = focusIn(window, window);
    else if (FLastTarget && FLastTarget->isVisible())
        target = focusIn(FLastTarget->window(), FLastTarget.data());
    else if (QWidget *active = QApplication::activeWindow())
        target = focusIn(active, active);
    if (!target)
        Error(QStringLiteral("no window has the keyboard"));
    return target;
}

void TSelfTestDriver::Windows(const TArgs &)
{
    Ok(VisibleWindowNames().join(u' '));
}

void TSelfTestDriver::Click(const TArgs &args)
{
    const TFound found = Find(args.Words[0], FExtraRoots());
    if (auto *action = qobject_cast<QAction *>(found.Object)) {
        if (!action->isEnabled())
            return Error(QStringLiteral("%1 is disabled").arg(args.Words[0]));
        Ok();
        action->trigger();
        return;
    }
    QWidget *widget = Widget(args.Words[0]);
    if (!widget)
        return;
    if (!widget->isEnabled())
        return Error(QStringLiteral("%1 is disabled").arg(args.Words[0]));
    FLastTarget = widget;
    Ok();
    SelfTestWidgets::Click(*widget);
}

void TSelfTestDriver::Type(const TArgs &args)
{
    if (QWidget *target = KeyboardTarget()) {
        SelfTestWidgets::Type(*target, args.Rest);
        Ok();
    }
}

void TSelfTestDriver::TypeIn(const TArgs &args)
{
    QWidget *widget = Widget(args.Words[0]);
    if (!widget)
        return;
    QWidget &target = InputTarget(*widget);
    target.setFocus(Qt::OtherFocusReason);
    FLastTarget = &target;
    SelfTestWidgets::Type(target, args.Rest);
    Ok();
}

void TSelfTestDriver::Key(const TArgs &args)
{
    QWidget *target = KeyboardTarget();
    if (!target)
        return;
    if (!PressKey(*target, args.Words[0]))
        return Error(QStringLiteral("unknown key %1").arg(args.Words[0]));
    Ok();
}

void TSelfTestDriver::Text(const TArgs &args)
{
    const TFound found = Find(args.Words[0], FExtraRoots());
    if (auto *action = qobject_cast<QAction *>(found.Object))
        return Ok(action->text());
    QWidget *widget = Widget(args.Words[0]);
    if (!widget)
        return;
    if (const std::optional<QString> text = TextOf(*widget))
        return Ok(*text);
    Error(QStringLiteral("%1 shows no text").arg(args.Words[0]));
}

void TSelfTestDriver::Title(const TArgs &args)
{
    if (QWidget *widget = Widget(args.Words[0]))
        Ok(widget->window()->windowTitle());
}

void TSelfTestDriver::Close(const TArgs &args)
{
    QWidget *widget = Widget(args.Words[0]);
    if (!widget)
        return;
    // Answered first: a window may ask before it closes.
    Ok();
    widget->window()->close();
}

void TSelfTestDriver::Checked(const TArgs &args)
{
    QWidget *widget = Widget(args.Words[0]);
    if (!widget)
        return;
    if (const std::optional<bool> checked = CheckedOf(*widget))
        return Ok(*checked ? QStringLiteral("1") : QStringLiteral("0"));
    Error(QStringLiteral("%1 has no check").arg(args.Words[0]));
}

void TSelfTestDriver::Focus(const TArgs &)
{
    if (QWidget *focused = KeyboardTarget())
        Ok(WindowName(focused->window()) + u'/' + focused->objectName());
}

void TSelfTestDriver::Active(const TArgs &)
{
    // What the window system gave the keyboard to, unlike focus, which
    // follows the script's own last target.
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return Ok();
    QWidget *focused = window->focusWidget();
    Ok(WindowName(window) + u'/' + (focused ? focused->objectName() : QString()));
}

void TSelfTestDriver::Place(const TArgs &args)
{
    QWidget *widget = Widget(args.Words[0]);
    if (!widget)
        return;
    PlaceAnswer(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()), *widget);
}

void TSelfTestDriver::PlaceAnswer(const QRect &place, const QWidget &widget)
{
    Ok(QStringLiteral("%1 %2 %3 %4 %5")
           .arg(place.x())
           .arg(place.y())
           .arg(place.width())
           .arg(place.height())
           .arg(widget.window()->winId()));
}

IVTRowActivation *TSelfTestDriver::List(const QString &path, TRows &rows)
{
    QWidget *widget = Widget(path);
    if (!widget)
        return nullptr;
    rows = RowsOf(*widget);
    if (!rows.Rows)
        Error(QStringLiteral("%1 holds no list").arg(path));
    return rows.Rows;
}

void TSelfTestDriver::Page(const TArgs &args)
{
    QWidget *widget = Widget(args.Words[0]);
    if (!widget)
        return;
    // A page control's tabs, or a list view's pages (the rooms behind the
    // groups).
    auto *control = dynamic_cast<TVTPageControl *>(widget);
    auto *zones = dynamic_cast<TVTZoneView *>(widget);
    bool number = false;
    const int index = args.Words[1].toInt(&number);
    if (!control && !zones)
        return Error(QStringLiteral("%1 is no page control").arg(args.Words[0]));
    const int count = control ? control->GetPageCount() : zones->Pages().Count();
    if (!number || index < 0 || index >= count)
        return Error(QStringLiteral("%1 has no page %2").arg(args.Words[0], args.Words[1]));
    if (control)
        control->SetActivePageIndex(index);
    else
        zones->SetActivePageIndex(index);
    Ok();
}

void TSelfTestDriver::Rows(const TArgs &args)
{
    TRows rows;
    IVTRowActivation *list = List(args.Words[0], rows);
    if (!list)
        return;
    QStringList texts;
    for (const TVTActivationRow &row : list->ActivationRows())
        texts.append(SelfTestAnswerText(row.Key + u'=' + row.Text));
    // Each row is escaped on its own: the tabs between them stay tabs.
    FWrite(texts.isEmpty() ? QStringLiteral("selftest: ok")
                           : QStringLiteral("selftest: ok ") + texts.join(u'\t'));
}

IVTRowActivation *TSelfTestDriver::ListWithRow(const TArgs &args, TRows &rows)
{
    IVTRowActivation *list = List(args.Words[0], rows);
    if (!list)
        return nullptr;
    const std::vector<TVTActivationRow> shown = list->ActivationRows();
    if (std::none_of(shown.begin(), shown.end(),
                     [&](const TVTActivationRow &row) { return row.Key == args.Words[1]; })) {
        Error(QStringLiteral("%1 has no row %2").arg(args.Words[0], args.Words[1]));
        return nullptr;
    }
    return list;
}

void TSelfTestDriver::ActivateRow(const TArgs &args)
{
    TRows rows;
    IVTRowActivation *list = ListWithRow(args, rows);
    if (!list)
        return;
    Ok();
    list->ActivateRow(args.Words[1]);
}

void TSelfTestDriver::ClickRowLink(const TArgs &args)
{
    bool number = false;
    const int link = args.Words[2].toInt(&number);
    if (!number || link < 0)
        return Error(QStringLiteral("no link index: ") + args.Words[2]);
    TRows rows;
    IVTRowActivation *list = ListWithRow(args, rows);
    if (!list)
        return;
    Ok();
    list->ClickRowLink(args.Words[1], link);
}

void TSelfTestDriver::PointFace(const TArgs &args)
{
    TRows rows;
    IVTRowActivation *list = List(args.Words[0], rows);
    if (!list)
        return;
    if (!list->PointAtFace(args.Words[1]))
        return Error(QStringLiteral("%1 has no face on row %2").arg(args.Words[0], args.Words[1]));
    Ok();
}

void TSelfTestDriver::RowPlace(const TArgs &args)
{
    TRows rows;
    IVTRowActivation *list = List(args.Words[0], rows);
    if (!list)
        return;
    const std::optional<QRect> place = list->RowPlace(args.Words[1]);
    if (!place)
        return Error(QStringLiteral("%1 shows no row %2").arg(args.Words[0], args.Words[1]));
    // Only the part in sight: a pointer sent beyond it lands on whatever
    // lies there (the head strip, a scroll bar, the window below the list).
    const QRect shown = *place & RowsViewport(*rows.View);
    if (shown.isEmpty())
        return Error(QStringLiteral("row %1 of %2 is out of sight (scroll it into view)")
                         .arg(args.Words[1], args.Words[0]));
    PlaceAnswer(shown, *rows.View);
}

void TSelfTestDriver::Help(const TArgs &)
{
    Ok(CommandUsage().join(u'\n'));
}

void TSelfTestDriver::Choose(const TArgs &args)
{
    QueueChosenPaths(args.Rest.split(u'|', Qt::SkipEmptyParts));
    Ok();
}

void TSelfTestDriver::Quit(const TArgs &)
{
    Ok();
    QCoreApplication::quit();
}
