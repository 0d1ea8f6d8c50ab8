#pragma once
// The frame a swap chain of either Direct3D-shaped stand-in presents into its window: the chain's
// front buffer, handed to the window system as the window's client frame and read only when
// someone looks at the window's pixels.
#include <cstdint>
#include <memory>

#include "platform/gfx/textures.h"
#include "platform/win/painting/client_frames.h"

namespace orv::platform::swap_chain {

class PresentedFrame final : public win::ClientFrame {
 public:
    explicit PresentedFrame(std::shared_ptr<gfx::Texture> front) : front_(std::move(front)) {}
    int width() const override;
    int height() const override;
    // The front buffer's format becomes B, G, R, A bytes as it is read (10-bit channels rounded).
    bool ReadInto(int x, int y, int width, int height, std::uint32_t* target, int pitch) const override;

 private:
    std::shared_ptr<gfx::Texture> front_;
};

}  // namespace orv::platform::swap_chain
