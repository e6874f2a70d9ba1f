#include "VTCore_WorkingSet.h"

#include "VTBugReport.h"
#include "VTCore_Common.h"

#include <malloc.h>

namespace
{

TErrorSite Site(const char *function)
{
    return {CorePackage, VTCore_CommonUnit, function};
}

} // namespace

void TrimFreedHeap()
{
    Guarded(Site("TrimFreedHeap"), [] { ::malloc_trim(0); });
}

void TrimWorkingSet()
{
    TrimFreedHeap();
}
