/*
 * Turns a SamplerDesc into an OpenGL sampler object owned by a Sampler. The helpers translate each
 * enum and answer kNoEnum for a value outside it. Create checks the whole description before it
 * opens the context, so a refused one creates no object.
 */
#include "platform/gfx/samplers.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/context.h"
#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/gl_api.h"

namespace orv::platform::gfx {
namespace {

constexpr GLenum kNoEnum = 0xFFFFFFFFu;

// MinFilterOf and the magnification choice in Create take whatever is not kPoint as linear, so an
// unknown filter value is caught only here.
bool KnownFilter(Filter filter) {
    return filter == Filter::kPoint || filter == Filter::kLinear || filter == Filter::kAnisotropic;
}

// kAnisotropic counts as linear here, so with MipFilter::kPoint it gives GL_LINEAR_MIPMAP_NEAREST;
// the number of samples is set apart, at the end of Create.
GLenum MinFilterOf(Filter filter, MipFilter mip) {
    const bool linear = filter != Filter::kPoint;
    switch (mip) {
        case MipFilter::kNone:  // one level, fixed by the level-of-detail range (see Create)
        case MipFilter::kPoint:
            return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case MipFilter::kLinear:
            return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    return kNoEnum;
}

GLenum WrapOf(AddressMode mode) {
    switch (mode) {
        case AddressMode::kWrap:
            return GL_REPEAT;
        case AddressMode::kMirror:
            return GL_MIRRORED_REPEAT;
        case AddressMode::kClamp:
            return GL_CLAMP_TO_EDGE;
        case AddressMode::kBorder:
            return GL_CLAMP_TO_BORDER;
        case AddressMode::kMirrorOnce:
            return GL_MIRROR_CLAMP_TO_EDGE;
    }
    return kNoEnum;
}

}  // namespace

std::unique_ptr<Sampler> Sampler::Create(const SamplerDesc& desc) {
    const GLenum minFilter = MinFilterOf(desc.minFilter, desc.mipFilter);
    const GLenum wrapS = WrapOf(desc.addressU);
    const GLenum wrapT = WrapOf(desc.addressV);
    const GLenum wrapR = WrapOf(desc.addressW);
    // The range test is written as a negated <= so that a NaN bound is refused too; minLod >
    // maxLod would let it through. Equal bounds are accepted.
    if (!KnownFilter(desc.minFilter) || !KnownFilter(desc.magFilter) || minFilter == kNoEnum || wrapS == kNoEnum ||
        wrapT == kNoEnum || wrapR == kNoEnum || desc.maxAnisotropy < 1 || !(desc.minLod <= desc.maxLod)) {
        return nullptr;
    }
    CurrentContext context;
    if (!context.ok()) return nullptr;
    GLuint name = 0;
    glCreateSamplers(1, &name);
    if (name == 0) return nullptr;
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, desc.magFilter == Filter::kPoint ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrapR));
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, desc.border);
    if (desc.mipFilter == MipFilter::kNone) {
        // One level only: nearest-level filtering within a level-of-detail range of that one level.
        const float level = std::floor(std::max(desc.minLod, 0.0f));
        // Equal bounds pin the level: a minLod of 2.7 gives 2 for both, a negative one gives 0.
        // OpenGL adds the bias before it clamps to this range, so a bias could not move the level
        // and is not set.
        glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, level);
        glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, level);
    } else {
        glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, desc.lodBias);
        glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, desc.minLod);
        glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, desc.maxLod);
    }
    const bool anisotropic = desc.minFilter == Filter::kAnisotropic || desc.magFilter == Filter::kAnisotropic;
    // Either filter being anisotropic is enough. A request of 16 under a limit of 8 becomes 8;
    // with a limit of 1 the parameter keeps its default and the sampler filters linearly.
    if (anisotropic && Limits().maxAnisotropy > 1) {
        const int samples = std::min(desc.maxAnisotropy, Limits().maxAnisotropy);
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(samples));
    }
    return std::unique_ptr<Sampler>(new Sampler(name));
}

Sampler::~Sampler() {
    CurrentContext context;
    if (internal::ContextHeld()) glDeleteSamplers(1, &name_);
}

}  // namespace orv::platform::gfx
