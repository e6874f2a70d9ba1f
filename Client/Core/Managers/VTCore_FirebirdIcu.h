#pragma once
// The embedded engine finds the ICU libraries by trying about a hundred
// versions by bare library name, oldest first, each a full search of the
// loader's paths, and the loader maps and unmaps its cache for every one:
// some 500 failed loads and over half a second of processor time at each
// program's first attach, whatever its configuration names. Qt has loaded
// the system's ICU before: this unit defines the process's dlopen so that a
// bare ICU library name is looked for in that library's folder alone (one
// failed open per miss, no cache), and passes every other name on unchanged.

#include <string>

namespace FirebirdIcu
{

// The folder, with its final '/', of the ICU common library this process
// has loaded; empty when it has none, and bare names are then searched for
// as usual. Read once.
const std::string &LoadedIcuFolder();

// The path dlopen opens for file: the ICU folder joined to a bare ICU
// library name, file itself otherwise.
std::string LookupPath(const char *file);

} // namespace FirebirdIcu
