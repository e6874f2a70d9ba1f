#include "SelfTestReporter.h"

#include "DebugOutput.h"
#include "MainDM.h"
#include "SelfTestDriver.h"
#include "SelfTestWidgets.h"
#include "VTUI_PopupForms.h"
#include "VTUI_ShadowFrm.h"
#include "VTUI_WebLink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

QString SelfTestShownLine(const QString &objectName)
{
    return QStringLiteral("selftest: shown ") + objectName;
}

namespace
{

// A whole answer in one write, so it never mixes with other output.
void WriteAnswer(const QString &line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

QString SelfTestOpenedLine(const QUrl &url)
{
    return QStringLiteral("selftest: opened ") +
           url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
               .toString(QUrl::FullyEncoded);
}

TSelfTestReporter::TSelfTestReporter()
    : FDriver(std::make_unique<TSelfTestDriver>(WriteAnswer,
                                                [] { return QList<QObject *>{GetDMMain()}; }))
{
    qApp->installEventFilter(this);
    FPreviousOpener = SetUrlOpener([](const QUrl &url) {
        DebugOutput::WriteLine(SelfTestOpenedLine(url));
        return true;
    });
    FInput = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(FInput.get(), &QSocketNotifier::activated, this, [this] { ReadInput(); });
}

TSelfTestReporter::~TSelfTestReporter()
{
    SetUrlOpener(FPreviousOpener);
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
            DebugOutput::WriteLine(SelfTestShownLine(SelfTestWidgets::WindowName(widget)));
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
        if (FDropping)
            FDropping = false;
        else if (!line.isEmpty())
            FDriver->Post(QString::fromUtf8(line));
    }
    // A line longer than any command is answered and dropped up to its end.
    if (FPending.size() > MaxLine) {
        FPending.clear();
        if (!FDropping)
            WriteAnswer(QStringLiteral("selftest: error line longer than %1 bytes").arg(MaxLine));
        FDropping = true;
    }
}
