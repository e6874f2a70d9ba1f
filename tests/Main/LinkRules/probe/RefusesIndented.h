#pragma once
// Found where it should not be: its own #error, indented, must not pass
// for the header not being found.
// clang-format off
  #error "refused indented"
// clang-format on
