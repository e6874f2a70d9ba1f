#pragma once
// The font configuration is the slowest single step before the login window
// can lay out its text: it is read on a worker from the first moment of the
// program, while the libraries and the application object are set up.

// Starts the worker; once per program, before anything reads fonts.
void StartFontWarmUp();
// Waits for it (nothing when it was never started); the font database must
// not be read before, or it would read the configuration a second time.
void FinishFontWarmUp();
