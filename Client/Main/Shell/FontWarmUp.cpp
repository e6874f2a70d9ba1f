#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <future>

namespace
{

std::future<void> &WarmUp()
{
    static std::future<void> warmUp;
    return warmUp;
}

} // namespace

void StartFontWarmUp()
{
    if (!WarmUp().valid())
        WarmUp() = std::async(std::launch::async, [] { FcInit(); });
}

void FinishFontWarmUp()
{
    if (WarmUp().valid())
        WarmUp().get();
}
