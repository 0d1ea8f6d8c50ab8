#pragma once
// The Direct3D 9 fixed-function pipeline as one family of GLSL programs: transforms and vertex
// blending, per-vertex lighting in camera space, vertex and pixel fog, the eight texture stages,
// specular add and the alpha test. Each combination of the states that change the program's code
// gets its own variant, compiled once and kept; every value (matrices, lights, material, colours,
// fog distances, references) is a uniform, brought up to date at each Apply: a variant works out
// again only the values whose device state changed since its last Apply, and sends only those that
// differ from what its program holds.
//
// The program reads the device's vertex attributes at fixed locations: 0 POSITION (vec3),
// 1 BLENDWEIGHT (vec3), 2 BLENDINDICES (four unsigned bytes as integers), 3 NORMAL (vec3), 4 COLOR0
// (diffuse) and 5 COLOR1 (specular) as normalised colours, 6..10 TEXCOORD0..4 (vec2), 11 TANGENT,
// 12 BINORMAL. Texture-coordinate sets 5..7 have no attribute and read (0, 0, 0, 1). Stage i samples
// texture unit i with a sampler of the kind given in FixedFunctionInputs::stageTextures (the device
// binds the stage's texture and sampler there); a stage with no texture reads opaque white.
//
// Not in the program (the device sets them as plain OpenGL state): blending, depth and stencil,
// colour write masks, fill and cull modes, depth bias, sampler states and the viewport. Clip-space
// depth runs from 0 to 1 and flat shading takes the first vertex's colours, as the graphics context
// is set up (platform/gfx/context.h).
//
// Not reproduced: the bump-mapping operations (BUMPENVMAP, BUMPENVMAPLUMINANCE) and PREMODULATE
// pass the stage's CURRENT on unchanged, texture-coordinate generation (TEXCOORDINDEX's high bits)
// is ignored, and VERTEXBLEND TWEENING blends nothing; no caller of the engine uses them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3d9/types/records.h"

namespace orv::platform::gfx {
class Program;
}

namespace orv::platform::d3d9 {

enum class StageTextureKind : std::uint8_t { kNone, k2D, kCube, kVolume };

struct FixedFunctionInputs {
    const std::uint32_t* renderStates = nullptr;       // [256], by render-state number
    const std::uint32_t (*stageStates)[33] = nullptr;  // [8][33], by stage and stage-state number
    const Matrix9* worldMatrices = nullptr;            // [256]: WORLDMATRIX(0..255); [0] = WORLD
    const Matrix9* view = nullptr;
    const Matrix9* projection = nullptr;
    const Matrix9* textureMatrices = nullptr;  // [8]: TEXTURE0..7
    const Light9* lights = nullptr;            // [8]
    const bool* lightEnabled = nullptr;        // [8]
    const Material9* material = nullptr;
    StageTextureKind stageTextures[8] = {};  // what is bound to texture unit i
    // The viewport's width and height in pixels, for PixelCentreShift.
    int targetWidth = 1, targetHeight = 1;
    // Set by a caller that knows that none of the states the program's code depends on (render and
    // stage states, lights and their switches, the kinds of texture bound) changed since its last
    // successful Apply: the variant of that Apply is used again without reading them.
    bool programStatesUnchanged = false;
    // Set by a caller that knows that none of the states the lighting and pixel values are worked
    // out from (render and stage states, lights and their switches, the material, the view and the
    // projection) changed since its last successful Apply: when that Apply used the same variant,
    // the values it left are not looked at again.
    bool valueStatesUnchanged = false;
};

// The clip-space shift (multiplied by w) that every vertex of a width x height viewport takes, so
// that the device samples each pixel where Direct3D 9 does. Direct3D 9 puts a pixel's centre on
// whole screen coordinates, OpenGL half a pixel further right and down: vertices move right and
// down by half a pixel, once, whether their positions came through the transforms or were
// computed for the screen. The move down is one rasterizer step short of half a pixel, because
// the two disagree on which edge owns a centre that lies exactly on it: Direct3D 9 fills the
// centres on a triangle's top and left edges and not those on its bottom and right edges, while
// OpenGL, whose window rows count the other way, keeps the bottom edge's centres (as our rows are
// stored) and drops the top edge's. Left and right already agree. Shifted one step less, a
// horizontal edge on a row of centres lies just above it: the top edge takes the row and the
// bottom edge leaves it, as in Direct3D 9.
void PixelCentreShift(int width, int height, float shift[2]);

class FixedFunctionPipeline {  // one per device; caches compiled variants
 public:
    FixedFunctionPipeline();
    ~FixedFunctionPipeline();
    FixedFunctionPipeline(const FixedFunctionPipeline&) = delete;
    FixedFunctionPipeline& operator=(const FixedFunctionPipeline&) = delete;

    // Makes the variant for `inputs` the current program and uploads its uniforms. False, with
    // the compiler's text in *error, when a variant does not compile; false with the reason when
    // an input is missing, a size is not positive or the graphics context is not open. A variant
    // that failed to compile is remembered and fails again at once with the same text.
    bool Apply(const FixedFunctionInputs& inputs, std::string* error);

    // The variants made so far (compiled or failed), and the program the last successful Apply
    // bound (null before one).
    std::size_t VariantCount() const;
    const gfx::Program* CurrentProgram() const { return current_; }

    // While set, every variant compiled from then on gets a line the shader compiler rejects, so
    // that tests reach the failure path with the compiler's real words.
    void SetBrokenSourceForTesting(bool broken) { brokenSource_ = broken; }

 private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
    const gfx::Program* current_ = nullptr;
    bool brokenSource_ = false;
};

}  // namespace orv::platform::d3d9
