/*
 * Presents a texture's top level as a window frame, with size and pixels taken from the texture at
 * each call.
 */
#include "platform/swap_chain/presented_frame.h"

namespace orv::platform::swap_chain {

int PresentedFrame::width() const { return front_->desc().width; }

int PresentedFrame::height() const { return front_->desc().height; }

bool PresentedFrame::ReadInto(int x, int y, int width, int height, std::uint32_t* target, int pitch) const {
    gfx::TextureRegion region = front_->WholeLevel(0);
    region.x = x, region.y = y, region.width = width, region.height = height;
    // Pitch counts 32-bit pixels while the texture wants bytes: 640 becomes 2560.
    return front_->ReadBgra8Into(region, target, static_cast<std::size_t>(pitch) * 4);
}

}  // namespace orv::platform::swap_chain
