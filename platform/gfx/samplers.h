#pragma once
// Samplers: how a texture unit reads its texture (filters, address modes, border colour,
// anisotropy and the range of mip levels). Bound to units with BindSampler of draw.h.
#include <memory>

namespace orv::platform::gfx {

enum class Filter {
    kPoint,
    kLinear,
    kAnisotropic,  // linear, with up to SamplerDesc::maxAnisotropy samples along the slope
};

enum class MipFilter {
    kNone,    // one level only: SamplerDesc::minLod rounded down (0 by default); lodBias and maxLod unused
    kPoint,   // the nearest level
    kLinear,  // between the two nearest levels
};

enum class AddressMode {
    kWrap,        // repeats
    kMirror,      // repeats, every other copy mirrored
    kClamp,       // the edge texel
    kBorder,      // the border colour
    kMirrorOnce,  // mirrored once about 0, then the edge texel
};

struct SamplerDesc {
    Filter minFilter = Filter::kPoint;
    Filter magFilter = Filter::kPoint;
    MipFilter mipFilter = MipFilter::kNone;
    AddressMode addressU = AddressMode::kWrap;
    AddressMode addressV = AddressMode::kWrap;
    AddressMode addressW = AddressMode::kWrap;
    float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // red, green, blue, alpha
    int maxAnisotropy = 1;                       // 1 to the context's limit (higher values are lowered to it)
    float lodBias = 0.0f;                        // added to the level of detail
    float minLod = 0.0f;                         // the finest level used
    float maxLod = 1000.0f;                      // the coarsest level used
};

class Sampler {
 public:
    // Null when the context is not open or a field is out of its range (an unknown mode, an
    // anisotropy below 1, minLod above maxLod).
    static std::unique_ptr<Sampler> Create(const SamplerDesc& desc);
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    unsigned glName() const { return name_; }  // for platform/gfx's own use

 private:
    explicit Sampler(unsigned name) : name_(name) {}
    unsigned name_;
};

}  // namespace orv::platform::gfx
