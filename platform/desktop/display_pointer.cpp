/*
 * Asks the X connection first and falls back to SDL's global mouse state.
 */
#include "platform/desktop/display_pointer.h"

namespace orv::platform::desktop {

void DisplayPointer::Read(int* x, int* y) {
    if (x_.QueryPointer(x, y)) return;
    sdl_.GetGlobalMouseState(x, y);
}

}  // namespace orv::platform::desktop
