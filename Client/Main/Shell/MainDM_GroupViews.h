#pragma once
// The data module's style actions of the group and room pages: each module
// action sets the group view and then the room view, so both pages show one
// style.

struct TDataModuleViews;

void BindGroupViewStyle(TDataModuleViews &views);
