#pragma once
// Effect files written for these tests (and the fuzz target's seeds).
namespace orv::platform::effects::tests {

// Two techniques over one set of parameters: "Tinted" draws the Tint parameter times Brightness,
// "Coloured" the vertex colour; both move the vertices by WorldViewProj (row vectors, as mul(v, M)
// reads them). Parameters carry semantics and annotations, including texts.
extern const char* const kTwoTechniques;

// An fx_5_0 effect: a cbuffer, a Texture2D read through a SamplerState, a group of two techniques
// with SetVertexShader / SetPixelShader calls.
extern const char* const kGroupsFx5;

// A texture read through a sampler_state sampler of the generic "sampler" type, point-filtered
// and clamped: the pass draws texture coordinate 0 as it comes from the vertex.
extern const char* const kTextured;

// An fx_5_0 effect with an array of structures in a cbuffer (LAMP: an int, two float3 and three
// float4 members, so its members sit at 0, 4, 16, 32, 48 and 64 and elements 80 bytes apart), a
// float array, and arrays of two textures and two samplers. Its pass draws element 3's vDiffuse
// times element 2 of gfScale plus texture 1 read through sampler 1, when element 3's iType is 2.
extern const char* const kLampsAndStages;

// An fx_5_0 effect with tessellation: technique "Tessellated" passes the vertices as three-point
// patches to a hull shader (every edge and the inside split `Level` times, integer partitioning,
// clockwise output) and a domain shader that places the split vertices flat and colours them
// `Tint`; technique "Flat" draws the same without the tessellation stages.
extern const char* const kTessellatedFx5;

// A pixel shader that reads an undeclared name on line 6.
extern const char* const kUndeclaredName;

}  // namespace orv::platform::effects::tests
