// Compiled with the usage requirements of one library and one header named
// by the build: a header that library may not see must fail to compile here.
// The name comes bare and is quoted here, so that both compilers say this
// line when it is not found (from a quoted definition gcc says only
// "<command-line>"); a word of it that is a macro would change the name,
// and the probe would fail.
#define VT_PROBE_QUOTE(name) #name
#define VT_PROBE_NAME(name) VT_PROBE_QUOTE(name)
#include VT_PROBE_NAME(VT_PROBE_HEADER)

int VtIncludeProbe()
{
    return 0;
}
