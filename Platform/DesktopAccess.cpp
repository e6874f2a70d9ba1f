#include "DesktopAccess.h"

#include <mutex>

namespace
{
std::mutex GLock;
std::shared_ptr<TDesktopAccess> GAccess;
} // namespace

TScreenCapture::~TScreenCapture() = default;
TInputInjection::~TInputInjection() = default;

std::shared_ptr<TDesktopAccess> DesktopAccess()
{
    std::lock_guard guard(GLock);
    return GAccess;
}

void SetDesktopAccess(std::shared_ptr<TDesktopAccess> access)
{
    std::lock_guard guard(GLock);
    GAccess = std::move(access);
}
