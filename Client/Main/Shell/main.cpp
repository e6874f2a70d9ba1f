// The client program: the application object, the runtime's start, the
// message loop and the runtime's end. The exit code is 0 after a normal end
// and 1 when a start check failed. A password given on the command line is
// taken out of the arguments before anything else sees them.
#include "AppRuntime.h"
#include "DebugOutput.h"
#include "FontWarmUp.h"
#include "LoginCommandLine.h"
#include "SelfTestReporter.h"
#include "ShellApplication.h"
#include "ShellPrompts.h"
#include "SoundPlayer.h"
#include "VTCore_Common.h"
#include "VTCore_USERDB.h"
#include "WavePlayer.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <openssl/evp.h>

int main(int argc, char **argv)
{
    // The resource package is deciphered first thing: the cipher library
    // sets itself up on a worker while the application object is made (its
    // first user waits for it inside the library).
    StartFontWarmUp();
    auto cipher = std::async(std::launch::async, [] {
        EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr));
    });
    TakeCommandLinePassword(argc, argv);
    SelectQpaPlatform();
    TShellApplication app(argc, argv);
    // The sound options' files (messages, presence, calls) and the settings'
    // play buttons sound through the machine's audio.
    SoundPlayer::SetPlayer(PlayWaveFile);
    std::unique_ptr<TSelfTestReporter> selfTest;
    QString unused;
    if (GetCmdLineSwitch(QCoreApplication::arguments(), QLatin1String(SelfTestSwitch), unused))
        selfTest = std::make_unique<TSelfTestReporter>();
    // Debug lines stay off the user's terminal unless asked for, or unless
    // a mode that answers through them (self-test, console prompts) runs.
    DebugOutput::SetTerminalEnabled(qEnvironmentVariableIsSet(DebugOutput::TerminalVariable) ||
                                    selfTest || qEnvironmentVariableIsSet(HeadlessPromptsVariable));
    int code = 0;
    {
        TAppRuntime runtime(DefaultShellHooks(),
                            TStartupSettings::Load(GetAppRoot() + QLatin1String(StartupIniFile)));
        code = runtime.Start();
        if (code == 0)
            code = app.exec();
        runtime.Finish();
    }
    // A history held in the database engine, or an engine whose shutdown is
    // held by a lock another process left taken, would hold the exit in the
    // engine library's own teardown for good: the process ends without it.
    if (!TUSERDBManager::ShutdownEngine()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
