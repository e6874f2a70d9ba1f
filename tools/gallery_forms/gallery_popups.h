#pragma once
// Gallery scenes of the drop-down surfaces: a menu with a child level open,
// and the combo box's list, each shown on a host form as the user sees them.

#include "SkinFixture.h"

#include <memory>

class TVTBaseSkinForm;

// The menu's pictures for the gallery's own skin.
void AddPopupPictures(TStyleContent &style);

std::unique_ptr<TVTBaseSkinForm> PopupMenuForm();
std::unique_ptr<TVTBaseSkinForm> PopupListForm();
