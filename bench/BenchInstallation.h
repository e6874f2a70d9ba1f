#pragma once
// Benchmarks that draw with the installation's own pictures: offscreen, on
// the built installation root (unless VT_APP_ROOT names another) with its
// resource package opened.

#include "VTUI_Resource.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace BenchInstallation
{

inline int Run(int argc, char **argv, const char *appRoot)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VT_APP_ROOT"))
        qputenv("VT_APP_ROOT", appRoot);
    QApplication app(argc, argv);
    ResourceManager().Init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchInstallation
