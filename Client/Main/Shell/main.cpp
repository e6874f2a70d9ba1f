// The client program: the application object, the runtime's start, the
// message loop and the runtime's end. The exit code is 0 after a normal end
// and 1 when a start check failed.
#include "AppRuntime.h"
#include "ShellApplication.h"
#include "VTCore_Common.h"

int main(int argc, char **argv)
{
    SelectQpaPlatform();
    TShellApplication app(argc, argv);
    int code = 0;
    {
        TAppRuntime runtime(DefaultShellHooks(),
                            TStartupSettings::Load(GetAppRoot() + QLatin1String(StartupIniFile)));
        code = runtime.Start();
        if (code == 0)
            code = app.exec();
        runtime.Finish();
    }
    return code;
}
