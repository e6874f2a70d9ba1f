#pragma once
// The page controls and the quick-launch bar on one form.

#include <memory>

class TVTBaseSkinForm;

std::unique_ptr<TVTBaseSkinForm> PagesForm();
