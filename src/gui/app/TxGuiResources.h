#pragma once
// The pictures compiled into the view library (icons of the program and its actions). A static
// library's resources must be registered once before the first use.

namespace velko::gui {
void InitGuiResources();
}
