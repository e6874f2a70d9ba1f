#pragma once
// Found where it should not be: its own #error, at the start of the line,
// must not pass for the header not being found.
#error "refused at column 0"
