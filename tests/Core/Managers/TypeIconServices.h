#pragma once
// User-interface services for tests of file-type icons: a red icon for the
// ".pdf" type, the plain generic icon for any other name, and a count of
// the questions asked off the main thread. Installed for its lifetime.

#include "VTMainThread.h"
#include "VTUI_Services.h"

#include <QFileInfo>
#include <QImage>
#include <mutex>

class TTypeIconServices : public TPlainUiServices
{
public:
    TTypeIconServices() : FPrevious(SetUiServices(this)) { Pdf.fill(Qt::red); }
    ~TTypeIconServices() override { SetUiServices(FPrevious); }
    TTypeIconServices(const TTypeIconServices &) = delete;
    TTypeIconServices &operator=(const TTypeIconServices &) = delete;

    QImage GetSystemIcon(const QString &pathOrName) const override
    {
        {
            std::lock_guard guard(FAskedLock);
            FAskedOffMainThread += IsMainThread() ? 0 : 1;
        }
        if (QFileInfo(pathOrName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            return Pdf;
        return TPlainUiServices::GetSystemIcon(pathOrName);
    }
    int AskedOffMainThread() const
    {
        std::lock_guard guard(FAskedLock);
        return FAskedOffMainThread;
    }

    QImage Pdf{16, 16, QImage::Format_ARGB32};
    const QImage Unknown = GenericSystemIcon(false);

private:
    IUiServices *FPrevious;
    mutable std::mutex FAskedLock;
    mutable int FAskedOffMainThread = 0;
};
