#pragma once
// The process's share of memory: given back when a window says the user
// has stopped looking (the login is over, the main window hidden or the
// login window minimised).

#include <cstdint>
#include <vector>

struct TPageRange {
    std::uintptr_t Start = 0;
    std::uintptr_t End = 0; // past the last byte
};

// Drops from the process the pages of the read-only segments (code and
// constant data) of the program and every loaded library, objects patched
// in place excepted; the next use maps them again from the page cache.
// Gives the ranges dropped.
std::vector<TPageRange> DropReadOnlyObjectPages();
// Returns freed heap memory to the system.
void TrimFreedHeap();
// TrimFreedHeap, then DropReadOnlyObjectPages unless a debugger is attached
// (its breakpoints live in private copies of code pages).
void TrimWorkingSet();
