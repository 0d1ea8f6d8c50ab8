#pragma once
// The skin painter's off-screen buffer over the whole window: the window layer's buffer, whose
// copy-back the painter turns off to copy only the rectangles it painted.
#include "gui/paint/mem_dc.h"

namespace orv::gui {

class CMemExDC : public CMemDC {
 public:
    using CMemDC::CMemDC;
};

}  // namespace orv::gui
