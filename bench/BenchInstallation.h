#pragma once
// Benchmarks that draw with the installation's own pictures: offscreen, on
// the built installation root (unless VT_APP_ROOT names another) with its
// resource package opened; windows also with its skins.

#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace BenchInstallation
{

struct TRunOptions {
    // The installation's skins too (for whole windows).
    bool Skins = false;
    // Runs after the benchmarks: the summary beside the limits.
    std::function<void()> After;
};

inline int Run(int argc, char **argv, const char *appRoot, const TRunOptions &options = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VT_APP_ROOT"))
        qputenv("VT_APP_ROOT", appRoot);
    QApplication app(argc, argv);
    ResourceManager().Init();
    if (options.Skins) {
        SkinManager().SetSkinDir(QString::fromUtf8(appRoot) + QStringLiteral("/Skins"));
        SkinManager().Init();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (options.After)
        options.After();
    return 0;
}

} // namespace BenchInstallation
