#pragma once
// Render targets: framebuffers that draw into up to 8 colour targets and one depth-stencil target,
// each target one mip level of one face or slice of a texture. Fragment output n is written to
// colour slot n. Targets are read back through Texture::Read. A framebuffer keeps the address of
// each texture attached to it: detach a texture (or destroy the framebuffer) before destroying it.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gfx/textures.h"

namespace orv::platform::gfx {

inline constexpr int kMaxColorTargets = 8;

// One mip level of one face (cube) or slice (volume) of a texture; no texture means none.
struct TargetView {
    const Texture* texture = nullptr;
    int level = 0;
    int layer = 0;
};

// A rectangle of pixels; rows count from the top.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ClearRequest {
    bool color = false;  // every attached colour target
    bool depth = false;
    bool stencil = false;
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float depthValue = 1.0f;
    std::uint8_t stencilValue = 0;
    std::optional<Rect> rect;  // only this rectangle; else the whole targets
};

class Framebuffer {
 public:
    // An empty framebuffer; null when the context is not open.
    static std::unique_ptr<Framebuffer> Create();
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Attaches the view to colour slot 0 to 7 (no texture: detaches). False, with the slot left as
    // it was, for a slot out of range, a view outside its texture, or a texture of a depth or
    // block-compressed format.
    bool SetColorTarget(int slot, TargetView view);
    // Attaches the depth (and stencil, kDepth24Stencil8) target. False, as above, for a texture
    // whose format has no depth.
    bool SetDepthStencilTarget(TargetView view);
    TargetView DepthStencilTarget() const { return depthStencil_; }

    // True when at least one target is attached and OpenGL can draw into the combination (targets
    // of different sizes draw into the part they share).
    bool IsComplete() const;

    // Clears what the request asks for, ignoring the current blend, depth-stencil and raster states
    // (write masks and scissor) and the viewport. False when the framebuffer is not complete or the
    // context is not open.
    bool Clear(const ClearRequest& request);

    unsigned glName() const { return name_; }  // for platform/gfx's own use

 private:
    explicit Framebuffer(unsigned name) : name_(name) {}
    void UpdateDrawBuffers();

    unsigned name_;
    TargetView color_[kMaxColorTargets];
    TargetView depthStencil_;
    PixelFormat depthFormat_ = PixelFormat::kBgra8;  // of the depth-stencil target (kBgra8: none)
};

}  // namespace orv::platform::gfx
