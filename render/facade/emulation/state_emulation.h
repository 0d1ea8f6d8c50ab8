#pragma once
// The Direct3D 9 state emulation of the facade on a device without native access (the Direct3D 11
// back-end): the handlers the render-state cache calls for render, sampler and texture-stage states,
// the emulated blend, depth-stencil, rasterizer and sampler records they fill, the value maps from
// Direct3D 9 numbers to the state descriptions' numbers, and the step that turns dirty records into
// the legacy pipeline's state objects before a draw.
#include <array>
#include <cstdint>

#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/state_descriptions.h"

namespace orv::render::facade {

inline constexpr std::uint32_t kEmulatedSamplers = 8;

struct EmulatedBlendRecord {
    BlendDescription description;
    bool dirty = true;
    bool separateAlpha = false;
    bool alphaTest = false;
    bool blendingOff = true;
    bool diffuseIsColour1 = true;
    bool specularIsColour2 = true;
    bool emissiveIsColour1 = false;
    bool colourVertex = true;
    std::int32_t separateSource = 2;       // one
    std::int32_t separateDestination = 1;  // zero
    std::int32_t separateOperation = 1;    // add
    float fogColour[3] = {0.0f, 0.0f, 0.0f};
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    float alphaReference = 0.0f;
};

struct EmulatedDepthStencilRecord {
    DepthStencilDescription description;
    bool dirty = true;
    std::uint32_t stencilReference = 0;
};

struct EmulatedRasterizerRecord {
    RasterizerDescription description;
    bool dirty = true;
};

struct EmulatedSamplerRecords {
    std::array<SamplerDescription, kEmulatedSamplers> samplers{};
    std::array<std::uint32_t, kEmulatedSamplers> numbers{};  // each sampler's own number
    bool dirty = true;
};

struct EmulatedStates {
    EmulatedBlendRecord blend;
    EmulatedDepthStencilRecord depthStencil;
    EmulatedRasterizerRecord rasterizer;
    EmulatedSamplerRecords samplers;
    // Raised by every handler and never cleared: the draw paths run ApplyEmulatedStates while it is
    // set, and the dirty flags decide what is sent.
    bool stateChanged = true;
};

// The process-wide records.
EmulatedStates& EmulatedStateRecords();
// Every record back to its defaults, every dirty flag and the changed flag set (facade creation).
void ResetEmulatedStateRecords();
// Fills the handler tables (every state without a handler does nothing) and installs the apply
// step. Run on the first device's first use; later calls change nothing.
void InstallStateEmulationHandlers();
// Runs the apply step when the changed flag is set: sends each dirty record to the device's legacy
// pipeline and clears its flag. True when the device has no pipeline or nothing needed sending;
// the caller then commits the pipeline and draws only when that answers true.
bool SendEmulatedStates(Axe::LegacyPipeline& pipeline);

// The value maps: a Direct3D 9 value to the state descriptions' number. A value without an entry,
// and any value past the end of a map, becomes 0.
std::int32_t MapBlendFactor(std::uint32_t value);       // 0..17
std::int32_t MapBlendOperation(std::uint32_t value);    // 0..5
std::int32_t MapComparison(std::uint32_t value);        // 0..8
std::int32_t MapStencilOperation(std::uint32_t value);  // 0..8
std::int32_t MapFillMode(std::uint32_t value);          // 0..8
std::int32_t MapFilter(std::uint32_t value);            // 0..3
std::int32_t MapAddress(std::uint32_t value);           // 0..6
// A colour blend factor as the matching alpha factor (source colour to source alpha, ...).
std::int32_t ColourFactorToAlpha(std::int32_t factor);

}  // namespace orv::render::facade
