#include "VTCore_FirebirdIcu.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string_view>

namespace FirebirdIcu
{
namespace
{

constexpr std::string_view CommonLibrary = "libicuuc.so.";
constexpr std::string_view IcuLibraries[] = {CommonLibrary, "libicui18n.so."};

bool IsBareIcuName(const char *file)
{
    if (!file || std::strchr(file, '/'))
        return false;
    const std::string_view name(file);
    for (const std::string_view prefix : IcuLibraries)
        if (name.starts_with(prefix))
            return true;
    return false;
}

int NoteIcuFolder(dl_phdr_info *info, size_t, void *data)
{
    const std::string_view path(info->dlpi_name ? info->dlpi_name : "");
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || !path.substr(slash + 1).starts_with(CommonLibrary))
        return 0;
    *static_cast<std::string *>(data) = std::string(path.substr(0, slash + 1));
    return 1;
}

using TDlopen = void *(*)(const char *, int);

TDlopen SystemDlopen()
{
    static const auto real = reinterpret_cast<TDlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return real;
}

} // namespace

const std::string &LoadedIcuFolder()
{
    static const std::string folder = [] {
        std::string found;
        dl_iterate_phdr(NoteIcuFolder, &found);
        return found;
    }();
    return folder;
}

std::string LookupPath(const char *file)
{
    if (IsBareIcuName(file) && !LoadedIcuFolder().empty())
        return LoadedIcuFolder() + file;
    return file ? std::string(file) : std::string();
}

} // namespace FirebirdIcu

// A program's definition comes before the C library's for every library it
// loads, the engine's included.
extern "C" void *dlopen(const char *file, int mode) noexcept
{
    const FirebirdIcu::TDlopen real = FirebirdIcu::SystemDlopen();
    if (!real)
        return nullptr;
    if (FirebirdIcu::IsBareIcuName(file)) {
        try {
            return real(FirebirdIcu::LookupPath(file).c_str(), mode);
        } catch (...) { // no memory for the path: the usual search
        }
    }
    return real(file, mode);
}
