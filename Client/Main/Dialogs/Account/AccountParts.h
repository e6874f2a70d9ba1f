#pragma once
// What the own account's windows share.

#include <string>

// A method name of the error reports made at run time ("TfrmX." + method),
// kept as long as the program.
const char *InternMethodName(const std::string &text);
