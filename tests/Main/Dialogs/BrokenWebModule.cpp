// Stand-ins for a web module that cannot serve: built with
// VT_STALE_ENTRY, the entry refuses this program's interface version (a
// module left from another build); without it, there is no entry at all.
#include <QtGlobal>

#ifdef VT_STALE_ENTRY
extern "C" Q_DECL_EXPORT void *VTWebWindows(int)
{
    return nullptr;
}
#else
extern "C" Q_DECL_EXPORT int NotTheWebWindows()
{
    return 1;
}
#endif
