#include "VTCore_WorkingSet.h"

#include "VTBugReport.h"
#include "VTCore_Common.h"

#include <QByteArray>
#include <QFile>

#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

TErrorSite Site(const char *function)
{
    return {CorePackage, VTCore_CommonUnit, function};
}

// An object whose code the loader patched in place: its read-only segments
// hold pages of its own, not the file's.
bool HasTextRelocations(const dl_phdr_info &object)
{
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = object.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(object.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_TEXTREL ||
                (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
    }
    return false;
}

int DropReadOnlySegments(dl_phdr_info *object, size_t, void *data)
{
    auto &dropped = *static_cast<std::vector<TPageRange> *>(data);
    // The kernel's own page is no file's.
    if (object->dlpi_addr == getauxval(AT_SYSINFO_EHDR) || HasTextRelocations(*object))
        return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = object->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) || header.p_memsz == 0)
            continue;
        const std::uintptr_t start = object->dlpi_addr + header.p_vaddr;
        const std::uintptr_t end = start + header.p_memsz;
        // Whole pages inside the segment only: a page it shares with a
        // writable neighbour holds that neighbour's data.
        const TPageRange inner{(start + page - 1) & ~(page - 1), end & ~(page - 1)};
        if (inner.Start < inner.End && ::madvise(reinterpret_cast<void *>(inner.Start),
                                                 inner.End - inner.Start, MADV_DONTNEED) == 0)
            dropped.push_back(inner);
    }
    return 0;
}

// A debugger's breakpoints live in private copies of code pages, which
// dropping them would lose.
bool Traced()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    return true;
}

} // namespace

std::vector<TPageRange> DropReadOnlyObjectPages()
{
    std::vector<TPageRange> dropped;
    // The loader's lock is held throughout: no object is unloaded (and its
    // addresses reused) between finding its segments and dropping them.
    dl_iterate_phdr(DropReadOnlySegments, &dropped);
    return dropped;
}

void TrimFreedHeap()
{
    Guarded(Site("TrimFreedHeap"), [] { ::malloc_trim(0); });
}

void TrimWorkingSet()
{
    Guarded(Site("TrimWorkingSet"), [] {
        ::malloc_trim(0);
        // Code and constant data of the program and its libraries: the page
        // cache keeps them, so the next use maps them again without reading
        // the disk.
        if (!Traced())
            DropReadOnlyObjectPages();
    });
}
