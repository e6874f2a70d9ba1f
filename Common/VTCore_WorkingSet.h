#pragma once
// The process's share of memory: given back when a window says the user
// has stopped looking (the login is over, the main window hidden or the
// login window minimised).

// Returns freed heap memory to the system.
void TrimFreedHeap();
// The windows' trim. Only the freed heap goes: the program's and libraries'
// code pages are shared through the page cache, and dropping them would only
// have the next use fault them back.
void TrimWorkingSet();
