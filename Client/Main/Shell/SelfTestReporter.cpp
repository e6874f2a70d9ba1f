#include "SelfTestReporter.h"

#include "DebugOutput.h"
#include "VTUI_PopupForms.h"
#include "VTUI_ShadowFrm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <unistd.h>

QString SelfTestShownLine(const QString &objectName)
{
    return QStringLiteral("selftest: shown ") + objectName;
}

TSelfTestReporter::TSelfTestReporter()
{
    qApp->installEventFilter(this);
    FInput = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(FInput.get(), &QSocketNotifier::activated, this, [this] { ReadInput(); });
}

TSelfTestReporter::~TSelfTestReporter()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TSelfTestReporter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Popups, tool tips and form shadows come and go with the pointer
        // and their forms; only windows count.
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip &&
            !dynamic_cast<TVTBasePopupForm *>(widget) && !dynamic_cast<TVTUI_ShadowForm *>(widget))
            DebugOutput::WriteLine(
                SelfTestShownLine(widget->objectName().isEmpty()
                                      ? QString::fromLatin1(widget->metaObject()->className())
                                      : widget->objectName()));
    }
    return false;
}

void TSelfTestReporter::ReadInput()
{
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
        return;
    if (got <= 0) {
        // End of input: nothing more will come.
        FInput->setEnabled(false);
        return;
    }
    FPending.append(buffer, got);
    qsizetype end;
    while ((end = FPending.indexOf('\n')) >= 0) {
        const QByteArray line = FPending.left(end).trimmed();
        FPending.remove(0, end + 1);
        if (line == "quit")
            QCoreApplication::quit();
    }
    // A line longer than any command is dropped.
    if (FPending.size() > 1024)
        FPending.clear();
}
