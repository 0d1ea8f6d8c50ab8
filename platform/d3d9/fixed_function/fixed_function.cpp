#include "platform/d3d9/fixed_function/fixed_function.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/d3d9/fixed_function/program_key.h"
#include "platform/d3d9/fixed_function/shader_sources.h"
#include "platform/d3d9/fixed_function/uniform_values.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/programs.h"

namespace orv::platform::d3d9 {
namespace {

// A compiled variant with its uniform locations, or the compiler's words when it failed.
struct Variant {
    std::unique_ptr<gfx::Program> program;
    UniformLocations uniforms;
    UploadedUniforms uploaded;
    std::string error;
    // Where the value block was last copied into the value buffer, and in which filling of it.
    std::size_t blockAt = 0;
    std::uint64_t blockFilling = 0;
};

// The value blocks of all variants go one after another into one buffer; a full buffer is given
// up (the draws still reading it keep the old storage) and filled again from the start, and every
// block is copied again when its variant is next used.
constexpr std::size_t kValueBufferBytes = 64u * 1024u;

// The uniform buffer slot of the value block: the first one after the sixteen effects use (the
// graphics layer keeps track of it, so that binding the same range again costs nothing).
constexpr int kEffectBufferSlots = 16;
int ValueBlockSlot() { return std::min(kEffectBufferSlots, gfx::Limits().maxUniformBuffers - 1); }

struct ValueBuffer {
    std::unique_ptr<gfx::Buffer> buffer;
    std::size_t end = 0;        // where the next block may go
    std::uint64_t filling = 1;  // counts the times it was given up and filled again
    // The context's limits, read when the buffer was made.
    int slot = 0;
    std::size_t align = 16;  // a block's offset is a multiple of it
};

// Copies the variant's value block into the value buffer when it changed (or the buffer was
// filled again since), and binds it.
bool SendValueBlock(ValueBuffer& cache, Variant& variant) {
    UploadedUniforms& uploaded = variant.uploaded;
    const std::size_t size = uploaded.block.size();
    if (uploaded.blockChanged || variant.blockFilling != cache.filling) {
        if (cache.buffer == nullptr) {
            cache.buffer = gfx::Buffer::Create(kValueBufferBytes, gfx::BufferUsage::kDynamic);
            if (cache.buffer == nullptr) return false;
            cache.end = 0;
            cache.slot = ValueBlockSlot();
            cache.align = static_cast<std::size_t>(std::max(16, gfx::Limits().uniformBufferAlignment));
        }
        std::size_t start = (cache.end + cache.align - 1) / cache.align * cache.align;
        if (start + size > cache.buffer->size()) {
            if (!cache.buffer->Invalidate()) return false;
            ++cache.filling;
            start = 0;
        }
        void* target = cache.buffer->Map(gfx::MapMode::kWriteNoOverwrite, start, size);
        if (target == nullptr) return false;
        std::memcpy(target, uploaded.block.data(), size);
        if (!cache.buffer->Unmap()) return false;
        cache.end = start + size;
        variant.blockAt = start;
        variant.blockFilling = cache.filling;
        uploaded.blockChanged = false;
    }
    return gfx::BindUniformBuffer(cache.slot, cache.buffer.get(), variant.blockAt, size);
}

// What is missing from the inputs, or null when nothing is.
const char* MissingInput(const FixedFunctionInputs& in) {
    if (in.renderStates == nullptr) return "render states";
    if (in.stageStates == nullptr) return "texture-stage states";
    if (in.worldMatrices == nullptr) return "world matrices";
    if (in.view == nullptr) return "view matrix";
    if (in.projection == nullptr) return "projection matrix";
    if (in.textureMatrices == nullptr) return "texture matrices";
    if (in.lights == nullptr) return "lights";
    if (in.lightEnabled == nullptr) return "light switches";
    if (in.material == nullptr) return "material";
    return nullptr;
}

using VariantMap = std::unordered_map<ProgramKey, Variant, ProgramKeyHash>;

// The variant of `key`, compiled (or its failure recorded) when it is new.
VariantMap::value_type& FindVariant(VariantMap& variants, const ProgramKey& key, bool brokenSource) {
    auto found = variants.find(key);
    if (found == variants.end()) {
        Variant variant;
        std::string fragment = FragmentSource(key);
        if (brokenSource) fragment += "this line is not GLSL;\n";
        std::string log;
        variant.program = gfx::Program::Build(VertexSource(key), fragment, &log);
        if (variant.program) {
            variant.uniforms = FindUniforms(*variant.program);
            variant.program->SetUniformBlockSlot(variant.program->UniformBlockIndex("FixedFunctionValues"),
                                                 ValueBlockSlot());
        } else {
            variant.error = "the fixed-function program did not compile: " + log;
        }
        found = variants.emplace(key, std::move(variant)).first;
    }
    return *found;
}

bool Fail(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
    return false;
}

}  // namespace

struct FixedFunctionPipeline::Cache {
    VariantMap variants;
    // The entry of the last Apply (entries stay where they are while the map grows): consecutive
    // draws mostly share a key, which is then compared rather than hashed and looked up.
    VariantMap::value_type* last = nullptr;
    ValueBuffer values;
};

FixedFunctionPipeline::FixedFunctionPipeline() : cache_(std::make_unique<Cache>()) {}
FixedFunctionPipeline::~FixedFunctionPipeline() = default;

std::size_t FixedFunctionPipeline::VariantCount() const { return cache_->variants.size(); }

bool FixedFunctionPipeline::Apply(const FixedFunctionInputs& inputs, std::string* error) {
    if (const char* missing = MissingInput(inputs)) {
        return Fail(error, std::string("fixed-function inputs lack the ") + missing);
    }
    if (inputs.targetWidth <= 0 || inputs.targetHeight <= 0) {
        return Fail(error, "fixed-function inputs give a viewport size that is not positive");
    }
    gfx::CurrentContext context;
    if (!context.ok()) return Fail(error, "no OpenGL context for the fixed-function program");

    const VariantMap::value_type* previous = cache_->last;
    if (cache_->last == nullptr || !inputs.programStatesUnchanged) {
        const ProgramKey key = MakeProgramKey(inputs);
        if (cache_->last == nullptr || !(cache_->last->first == key))
            cache_->last = &FindVariant(cache_->variants, key, brokenSource_);
    }
    const ProgramKey& key = cache_->last->first;
    Variant& variant = cache_->last->second;
    if (!variant.program) return Fail(error, variant.error);
    const bool valuesKnown = inputs.valueStatesUnchanged && previous == cache_->last;
    if (!UploadUniforms(*variant.program, variant.uniforms, variant.uploaded, key, inputs, valuesKnown, error))
        return false;
    if (!SendValueBlock(cache_->values, variant))
        return Fail(error, "the fixed-function values did not reach their buffer");
    if (!gfx::BindProgram(variant.program.get())) return Fail(error, "OpenGL refused the fixed-function program");
    current_ = variant.program.get();
    return true;
}

void PixelCentreShift(int width, int height, float shift[2]) {
    // Clip space spans 2 over the viewport: half a pixel is 1 / size. The step is the smallest
    // move the rasterizer keeps (8 bits of a pixel when it does not say).
    const int bits = gfx::Limits().subpixelBits;
    const float step = 1.0f / static_cast<float>(1 << (bits > 0 && bits < 16 ? bits : 8));
    shift[0] = 1.0f / static_cast<float>(width);
    // Screen y runs down, clip-space y up.
    shift[1] = -(1.0f - 2.0f * step) / static_cast<float>(height);
}

}  // namespace orv::platform::d3d9
