#pragma once
// Found, but fails on an error of its own.
int VtProbeBroken(;
