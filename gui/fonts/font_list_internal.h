#pragma once
// The font list itself. Internal to gui/fonts.
#include "base/intrusive_list.h"

namespace orv::gui::internal {

IntrusiveList<CQuonFont>& FontList();

// Clears the default-font and SetFont settings that name the font (it is being destroyed).
void ForgetFontSettings(const void* font);

}  // namespace orv::gui::internal
