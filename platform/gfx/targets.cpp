/*
 * Keeps an OpenGL framebuffer and the C++ record of its attachments in step. A setter checks the
 * view against its texture, attaches it by name without binding the framebuffer, then stores it in
 * color_ or depthStencil_. The list of draw buffers is rebuilt from color_ after each colour
 * change, and IsComplete and Clear rely on the same records. Clear brackets its work with
 * OpenWriteMasks and RestoreWriteMasks, because OpenGL applies write masks and the scissor to
 * clears too.
 */
#include "platform/gfx/targets.h"

#include <algorithm>

#include "platform/gfx/context.h"
#include "platform/gfx/internal/bindings.h"
#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/gl_api.h"
#include "platform/gfx/internal/state_shadow.h"

namespace orv::platform::gfx {
namespace {

// Needs a view with a texture; the setters test for null first. A volume loses slices with each
// level: one of depth 8 has 2 at level 2, so only layers 0 and 1 pass there.
bool ViewFits(const TargetView& view) {
    const Texture& texture = *view.texture;
    if (view.level < 0 || view.level >= texture.desc().mipLevels || view.layer < 0) return false;
    switch (texture.desc().shape) {
        case TextureShape::k2D:
            return view.layer == 0;
        case TextureShape::kCube:
            return view.layer < 6;
        case TextureShape::kVolume:
            return view.layer < texture.LevelDepth(view.level);
    }
    return false;
}

void Attach(GLuint framebuffer, GLenum attachment, const TargetView& view) {
    if (view.texture == nullptr) {
        glNamedFramebufferTexture(framebuffer, attachment, 0, 0);
    } else if (view.texture->desc().shape == TextureShape::k2D) {
        // The layer call below does not accept a plain 2D texture, while this one would attach all
        // faces or slices of a cube or volume at once.
        glNamedFramebufferTexture(framebuffer, attachment, view.texture->glName(), view.level);
    } else {
        glNamedFramebufferTextureLayer(framebuffer, attachment, view.texture->glName(), view.level, view.layer);
    }
}

}  // namespace

std::unique_ptr<Framebuffer> Framebuffer::Create() {
    CurrentContext context;
    if (!context.ok()) return nullptr;
    GLuint name = 0;
    glCreateFramebuffers(1, &name);
    if (name == 0) return nullptr;
    std::unique_ptr<Framebuffer> framebuffer(new Framebuffer(name));
    framebuffer->UpdateDrawBuffers();
    return framebuffer;
}

Framebuffer::~Framebuffer() {
    CurrentContext context;
    if (!internal::ContextHeld()) return;
    internal::ForgetBound(this);
    glDeleteFramebuffers(1, &name_);
}

bool Framebuffer::SetColorTarget(int slot, TargetView view) {
    if (slot < 0 || slot >= kMaxColorTargets) return false;
    if (view.texture != nullptr) {
        const PixelFormat format = view.texture->desc().format;
        if (!ViewFits(view) || HasDepth(format) || IsCompressed(format)) return false;
    }
    CurrentContext context;
    if (!context.ok()) return false;
    Attach(name_, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(slot), view);
    // A detached slot gets a fresh view, so a level or layer passed along with a null texture is
    // not kept.
    color_[slot] = view.texture != nullptr ? view : TargetView{};
    UpdateDrawBuffers();
    return true;
}

bool Framebuffer::SetDepthStencilTarget(TargetView view) {
    GLenum attachment = GL_DEPTH_STENCIL_ATTACHMENT;
    if (view.texture != nullptr) {
        const PixelFormat format = view.texture->desc().format;
        if (!ViewFits(view) || !HasDepth(format)) return false;
        // The combined attachment point needs a format that has both parts, so a depth-only format
        // goes to the depth point.
        if (!HasStencil(format)) attachment = GL_DEPTH_ATTACHMENT;
    }
    CurrentContext context;
    if (!context.ok()) return false;
    // Detach both points first, so that a depth-only target does not leave an old stencil behind.
    Attach(name_, GL_DEPTH_STENCIL_ATTACHMENT, TargetView{});
    if (view.texture != nullptr) Attach(name_, attachment, view);
    depthStencil_ = view.texture != nullptr ? view : TargetView{};
    depthFormat_ = view.texture != nullptr ? view.texture->desc().format : PixelFormat::kBgra8;
    return true;
}

void Framebuffer::UpdateDrawBuffers() {
    GLenum buffers[kMaxColorTargets];
    for (int slot = 0; slot < kMaxColorTargets; ++slot) {
        // Slots keep their index instead of being packed: with slots 0 and 2 in use, entry 1 is
        // GL_NONE and output 2 still reaches slot 2.
        buffers[slot] = color_[slot].texture != nullptr ? GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(slot) : GL_NONE;
    }
    glNamedFramebufferDrawBuffers(name_, kMaxColorTargets, buffers);
}

bool Framebuffer::IsComplete() const {
    const bool attached =
        depthStencil_.texture != nullptr || std::any_of(std::begin(color_), std::end(color_),
                                                        [](const TargetView& view) { return view.texture != nullptr; });
    if (!attached) return false;
    CurrentContext context;
    return context.ok() && glCheckNamedFramebufferStatus(name_, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool Framebuffer::Clear(const ClearRequest& request) {
    // Not tested here, since IsComplete returns false when its own context is not ok. This one
    // stays in scope until the write masks are restored.
    CurrentContext context;
    if (!IsComplete()) return false;
    internal::OpenWriteMasks(request.rect);
    if (request.color) {
        for (int slot = 0; slot < kMaxColorTargets; ++slot) {
            // The call takes a draw buffer index, not an attachment; UpdateDrawBuffers makes the
            // two equal.
            if (color_[slot].texture != nullptr) glClearNamedFramebufferfv(name_, GL_COLOR, slot, request.rgba);
        }
    }
    const bool depth = request.depth && HasDepth(depthFormat_);
    // A stencil request on a target without stencil is skipped, and Clear still returns true.
    const bool stencil = request.stencil && HasStencil(depthFormat_);
    const float depthValue = std::clamp(request.depthValue, 0.0f, 1.0f);
    const GLint stencilValue = request.stencilValue;
    if (depth && stencil) {
        glClearNamedFramebufferfi(name_, GL_DEPTH_STENCIL, 0, depthValue, stencilValue);
    } else if (depth) {
        glClearNamedFramebufferfv(name_, GL_DEPTH, 0, &depthValue);
    } else if (stencil) {
        glClearNamedFramebufferiv(name_, GL_STENCIL, 0, &stencilValue);
    }
    internal::RestoreWriteMasks();
    return true;
}

}  // namespace orv::platform::gfx
