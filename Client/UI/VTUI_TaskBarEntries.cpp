#include "VTUI_TaskBarEntries.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_MainForm.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

// Named, not anonymous: the toolkit is built in unity batches.
namespace TaskBarEntries
{

TSkipTaskBar &Skip()
{
    static TSkipTaskBar skip;
    return skip;
}

// Each utility window is marked as it shows (before Qt maps it): one made
// anew, as a change of its flags does, carries no state from before.
class TShowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            UIGuarded({"VTUI_TaskBarEntries", "TShowWatch.eventFilter"}, [&] {
                auto *window = static_cast<QWidget *>(watched);
                if (!window->isWindow() || !Skip())
                    return;
                if (!HasTaskBarEntry(*window))
                    Skip()(*window, false);
                else if (window->windowType() == Qt::Tool)
                    Skip()(*window, true);
            });
        return false;
    }
};

} // namespace TaskBarEntries

bool HasTaskBarEntry(const QWidget &window)
{
    // A utility window for the platform whose application window carries
    // the button; here nothing else stands for it.
    if (dynamic_cast<const TVTMainForm *>(&window))
        return true;
    switch (window.windowType()) {
    case Qt::Tool:
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Drawer:
        return false;
    default:
        return true;
    }
}

void SetSkipTaskBar(TSkipTaskBar skip)
{
    UIGuarded({"VTUI_TaskBarEntries", "SetSkipTaskBar"}, [&] {
        static TaskBarEntries::TShowWatch *watch = nullptr;
        TaskBarEntries::Skip() = std::move(skip);
        if (!watch && qApp) {
            watch = new TaskBarEntries::TShowWatch(qApp);
            qApp->installEventFilter(watch);
        }
    });
}
