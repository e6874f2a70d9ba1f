// Compiled with the usage requirements of one library and one header named
// by the build: a header that library may not see must fail to compile here.
#include VT_PROBE_HEADER

int VtIncludeProbe()
{
    return 0;
}
