// The surface material and light commands: the fields of a surface's own brush one by one, painting
// a brush onto it, copies of its brush, layers and shader for the program, and its lights. Surface
// handles have been checked as live surfaces, other handles as live or 0, by the validating entries.
// Colours cross as red + 256 x green + 65536 x blue; a channel byte b is kept as b x (1/255) and
// read back as the channel x 255 truncated.
#include "base/handles.h"
#include "gen/commands/surface_shading.h"
#include "geometry/shading/surface_material.h"

namespace orv::cmd {

using geometry::BrushColour;
using geometry::BrushProperties;
using geometry::SurfaceRecord;

namespace {

SurfaceRecord& Surf(std::uintptr_t surface) { return *FromHandle<SurfaceRecord>(surface); }
// Writing through this reference skips the classification, so it suits only fields that
// ClassifySurfaceMaterial does not copy. Blend, colour alpha and the switches go through the
// geometry functions instead.
BrushProperties& Props(std::uintptr_t surface) { return Surf(surface).brush.properties; }
// Only the low byte decides: 1 and -1 are true, but 256 is false because its low byte is 0.
bool Truth(std::int32_t value) { return (value & 0xFF) != 0; }

// Sets or clears a flag bit; true when it changed.
bool SetFlag(std::uintptr_t surface, std::uint32_t bit, std::int32_t on) {
    // Going through SetSurfaceBrushFlag, rather than writing the word here, is what lets a stairs
    // change reach the mesh's collision data.
    return geometry::SetSurfaceBrushFlag(Surf(surface), bit, Truth(on));
}
// The masked bit is turned into exactly 0 or 1, whatever its position in the word.
std::int32_t Flag(std::uintptr_t surface, std::uint32_t bit) { return (Props(surface).flags & bit) != 0 ? 1 : 0; }

}  // namespace

// Lights.
void AddSurfaceLight(std::uintptr_t surface, std::uintptr_t light) {
    geometry::LinkSurfaceLight(Surf(surface), FromHandle<scene::EntityRecord>(light));
}
void RemoveSurfaceLight(std::uintptr_t surface, std::uintptr_t light) {
    // Light 0 is ignored, so the call then leaves the surface's lights as they were.
    if (light != 0) geometry::UnlinkSurfaceLight(Surf(surface), FromHandle<scene::EntityRecord>(light));
}
std::uintptr_t GetSurfaceLight(std::uintptr_t surface, std::int32_t index) {
    // The bound is the size of the light array and not the current count, so a valid index past
    // the count returns whatever that slot holds.
    if (index < 0 || index >= static_cast<std::int32_t>(geometry::kMaxSurfaceLights)) return 0;
    return ToHandle(Surf(surface).lights[index]);
}
std::int32_t GetSurfaceLightCount(std::uintptr_t surface) {
    return static_cast<std::int32_t>(Surf(surface).lightCount);
}

// The four colours: packed, and channel by channel. Only the colour alpha decides transparency.
void SetSurfaceColor(std::uintptr_t s, std::int32_t c) { geometry::SetPackedColour(Props(s).colour, c); }
// Full red with a green byte of 128 and no blue reads as 255 + 256 x 128 = 33023.
std::int32_t GetSurfaceColor(std::uintptr_t s) { return geometry::PackedColour(Props(s).colour); }
// Red, green and blue are written straight into the brush, since the material bits hold no copy of
// them.
void SetSurfaceColorRed(std::uintptr_t s, std::int32_t v) { Props(s).colour.red = geometry::ChannelFromByte(v); }
void SetSurfaceColorGreen(std::uintptr_t s, std::int32_t v) { Props(s).colour.green = geometry::ChannelFromByte(v); }
void SetSurfaceColorBlue(std::uintptr_t s, std::int32_t v) { Props(s).colour.blue = geometry::ChannelFromByte(v); }
// Alpha takes the longer way: the material keeps a copy in colourAlpha, and the render class would
// be judged on the old value without a new classification.
void SetSurfaceColorAlpha(std::uintptr_t s, std::int32_t v) { geometry::SetSurfaceColourAlphaByte(Surf(s), v); }
// The truncation shows for values that did not come from a byte: a channel of 0.5 gives 127.5 and
// reads as 127.
std::int32_t GetSurfaceColorRed(std::uintptr_t s) { return geometry::ChannelByte(Props(s).colour.red); }
std::int32_t GetSurfaceColorGreen(std::uintptr_t s) { return geometry::ChannelByte(Props(s).colour.green); }
std::int32_t GetSurfaceColorBlue(std::uintptr_t s) { return geometry::ChannelByte(Props(s).colour.blue); }
std::int32_t GetSurfaceColorAlpha(std::uintptr_t s) { return geometry::ChannelByte(Props(s).colour.alpha); }

// The ambient colour is not among the fields ClassifySurfaceMaterial reads, so the packed form and
// all its channels can be stored directly.
void SetSurfaceAmbient(std::uintptr_t s, std::int32_t c) { geometry::SetPackedColour(Props(s).ambient, c); }
std::int32_t GetSurfaceAmbient(std::uintptr_t s) { return geometry::PackedColour(Props(s).ambient); }
void SetSurfaceAmbientRed(std::uintptr_t s, std::int32_t v) { Props(s).ambient.red = geometry::ChannelFromByte(v); }
void SetSurfaceAmbientGreen(std::uintptr_t s, std::int32_t v) { Props(s).ambient.green = geometry::ChannelFromByte(v); }
void SetSurfaceAmbientBlue(std::uintptr_t s, std::int32_t v) { Props(s).ambient.blue = geometry::ChannelFromByte(v); }
// Unlike the colour alpha, this one is stored without a classification, so changing it cannot
// alter the render class.
void SetSurfaceAmbientAlpha(std::uintptr_t s, std::int32_t v) { Props(s).ambient.alpha = geometry::ChannelFromByte(v); }
std::int32_t GetSurfaceAmbientRed(std::uintptr_t s) { return geometry::ChannelByte(Props(s).ambient.red); }
std::int32_t GetSurfaceAmbientGreen(std::uintptr_t s) { return geometry::ChannelByte(Props(s).ambient.green); }
std::int32_t GetSurfaceAmbientBlue(std::uintptr_t s) { return geometry::ChannelByte(Props(s).ambient.blue); }
std::int32_t GetSurfaceAmbientAlpha(std::uintptr_t s) { return geometry::ChannelByte(Props(s).ambient.alpha); }

// Specular follows the ambient pattern: stored in the brush alone, with no classification after
// it.
void SetSurfaceSpecular(std::uintptr_t s, std::int32_t c) { geometry::SetPackedColour(Props(s).specular, c); }
std::int32_t GetSurfaceSpecular(std::uintptr_t s) { return geometry::PackedColour(Props(s).specular); }
void SetSurfaceSpecularRed(std::uintptr_t s, std::int32_t v) { Props(s).specular.red = geometry::ChannelFromByte(v); }
void SetSurfaceSpecularGreen(std::uintptr_t s, std::int32_t v) {
    Props(s).specular.green = geometry::ChannelFromByte(v);
}
void SetSurfaceSpecularBlue(std::uintptr_t s, std::int32_t v) { Props(s).specular.blue = geometry::ChannelFromByte(v); }
// The specular alpha does not feed the material's colourAlpha either; it is kept and read back
// with its colour.
void SetSurfaceSpecularAlpha(std::uintptr_t s, std::int32_t v) {
    Props(s).specular.alpha = geometry::ChannelFromByte(v);
}
std::int32_t GetSurfaceSpecularRed(std::uintptr_t s) { return geometry::ChannelByte(Props(s).specular.red); }
std::int32_t GetSurfaceSpecularGreen(std::uintptr_t s) { return geometry::ChannelByte(Props(s).specular.green); }
std::int32_t GetSurfaceSpecularBlue(std::uintptr_t s) { return geometry::ChannelByte(Props(s).specular.blue); }
std::int32_t GetSurfaceSpecularAlpha(std::uintptr_t s) { return geometry::ChannelByte(Props(s).specular.alpha); }

// Emissive is likewise a plain brush colour, and setting it leaves the material bits untouched.
void SetSurfaceEmissive(std::uintptr_t s, std::int32_t c) { geometry::SetPackedColour(Props(s).emissive, c); }
std::int32_t GetSurfaceEmissive(std::uintptr_t s) { return geometry::PackedColour(Props(s).emissive); }
void SetSurfaceEmissiveRed(std::uintptr_t s, std::int32_t v) { Props(s).emissive.red = geometry::ChannelFromByte(v); }
void SetSurfaceEmissiveGreen(std::uintptr_t s, std::int32_t v) {
    Props(s).emissive.green = geometry::ChannelFromByte(v);
}
void SetSurfaceEmissiveBlue(std::uintptr_t s, std::int32_t v) { Props(s).emissive.blue = geometry::ChannelFromByte(v); }
// A value above 255 wraps to its low byte, so 256 stores the same as 0.
void SetSurfaceEmissiveAlpha(std::uintptr_t s, std::int32_t v) {
    Props(s).emissive.alpha = geometry::ChannelFromByte(v);
}
std::int32_t GetSurfaceEmissiveRed(std::uintptr_t s) { return geometry::ChannelByte(Props(s).emissive.red); }
std::int32_t GetSurfaceEmissiveGreen(std::uintptr_t s) { return geometry::ChannelByte(Props(s).emissive.green); }
std::int32_t GetSurfaceEmissiveBlue(std::uintptr_t s) { return geometry::ChannelByte(Props(s).emissive.blue); }
std::int32_t GetSurfaceEmissiveAlpha(std::uintptr_t s) { return geometry::ChannelByte(Props(s).emissive.alpha); }

// Plain fields, stored and read back unchanged.
void SetSurfaceSpecularPower(std::uintptr_t s, float v) { Props(s).specularPower = v; }
float GetSurfaceSpecularPower(std::uintptr_t s) { return Props(s).specularPower; }
// No range is checked here or in the other integer fields of this group: a value the renderer has
// no meaning for is still stored and returned.
void SetSurfaceCulling(std::uintptr_t s, std::int32_t v) { Props(s).culling = v; }
std::int32_t GetSurfaceCulling(std::uintptr_t s) { return Props(s).culling; }
void SetSurfaceFillMode(std::uintptr_t s, std::int32_t v) { Props(s).fillMode = v; }
std::int32_t GetSurfaceFillMode(std::uintptr_t s) { return Props(s).fillMode; }
void SetSurfaceShading(std::uintptr_t s, std::int32_t v) { Props(s).shading = v; }
std::int32_t GetSurfaceShading(std::uintptr_t s) { return Props(s).shading; }
void SetSurfaceFogMode(std::uintptr_t s, std::int32_t v) { Props(s).fogMode = v; }
std::int32_t GetSurfaceFogMode(std::uintptr_t s) { return Props(s).fogMode; }
// The fog colour stays one packed integer; it is not split into float channels as the four colours
// are, so it comes back bit for bit.
void SetSurfaceFogColor(std::uintptr_t s, std::int32_t v) { Props(s).fogColour = v; }
std::int32_t GetSurfaceFogColor(std::uintptr_t s) { return Props(s).fogColour; }
void SetSurfaceFogDense(std::uintptr_t s, float v) { Props(s).fogDensity = v; }
float GetSurfaceFogDense(std::uintptr_t s) { return Props(s).fogDensity; }
// Near and far are stored independently, with no check that near lies below far.
void SetSurfaceFogNear(std::uintptr_t s, float v) { Props(s).fogNear = v; }
float GetSurfaceFogNear(std::uintptr_t s) { return Props(s).fogNear; }
void SetSurfaceFogFar(std::uintptr_t s, float v) { Props(s).fogFar = v; }
float GetSurfaceFogFar(std::uintptr_t s) { return Props(s).fogFar; }
void SetSurfaceZFlags(std::uintptr_t s, std::int32_t v) { Props(s).zFlags = v; }
std::int32_t GetSurfaceZFlags(std::uintptr_t s) { return Props(s).zFlags; }

// Blend is copied into the material bits, so it is set through the function that classifies
// afterwards; a direct write would leave that copy behind.
void SetSurfaceBlend(std::uintptr_t s, std::int32_t blend) { geometry::SetSurfaceBlendMode(Surf(s), blend); }
std::int32_t GetSurfaceBlend(std::uintptr_t s) { return Props(s).blend; }

// Switches in the flags word; those that the render class reads reclassify when they change.
void SetSurfaceAlphaSort(std::uintptr_t s, std::int32_t on) { SetFlag(s, geometry::kBrushAlphaSort, on); }
// The material bits have no field for full bright, so a flag write is enough. The same holds for
// alpha sort and vertex specular.
void SetSurfaceFullBright(std::uintptr_t s, std::int32_t on) { SetFlag(s, geometry::kBrushFullBright, on); }
void SetSurfaceUseVertexSpecular(std::uintptr_t s, std::int32_t on) {
    SetFlag(s, geometry::kBrushUseVertexSpecular, on);
}
// Of the switches set this way, stairs alone has a follow-up: a real change marks the mesh's
// collision data for rebuilding.
void SetSurfaceAsStairs(std::uintptr_t s, std::int32_t on) { SetFlag(s, geometry::kBrushAsStairs, on); }
// ClassifySurfaceMaterial copies this switch and the vertex alpha one, so both use the class-flag
// route.
void SetSurfaceUseVertexColor(std::uintptr_t s, std::int32_t on) {
    geometry::SetSurfaceClassFlag(Surf(s), geometry::kBrushUseVertexColour, Truth(on));
}
void SetSurfaceUseVertexColorAlpha(std::uintptr_t s, std::int32_t on) {
    geometry::SetSurfaceClassFlag(Surf(s), geometry::kBrushUseVertexAlpha, Truth(on));
}
std::int32_t GetSurfaceAlphaSort(std::uintptr_t s) { return Flag(s, geometry::kBrushAlphaSort); }
std::int32_t GetSurfaceFullBright(std::uintptr_t s) { return Flag(s, geometry::kBrushFullBright); }
std::int32_t GetSurfaceUseVertexColor(std::uintptr_t s) { return Flag(s, geometry::kBrushUseVertexColour); }
std::int32_t GetSurfaceUseVertexColorAlpha(std::uintptr_t s) { return Flag(s, geometry::kBrushUseVertexAlpha); }
std::int32_t GetSurfaceUseVertexSpecular(std::uintptr_t s) { return Flag(s, geometry::kBrushUseVertexSpecular); }
// The brush flag is read, so after SetSurfaceOccludes was refused for a transparent surface this
// still gives 0.
std::int32_t GetSurfaceOccludes(std::uintptr_t s) { return Flag(s, geometry::kBrushOccludes); }
std::int32_t GetSurfaceAsStairs(std::uintptr_t s) { return Flag(s, geometry::kBrushAsStairs); }
std::int32_t GetSurfaceCastsShadows(std::uintptr_t s) { return Flag(s, geometry::kBrushCastsShadows); }

// Only the low four bits count: 0x13 is kept as 3, and GetSurfaceColorBuffer returns 3.
void SetSurfaceColorBuffer(std::uintptr_t s, std::int32_t mask) { geometry::SetSurfaceColourMask(Surf(s), mask); }
std::int32_t GetSurfaceColorBuffer(std::uintptr_t s) { return geometry::SurfaceColourMask(Surf(s)); }

void SetSurfaceOccludes_709(std::uintptr_t s, std::int32_t on) {
    // With the transparency check off, a transparent surface becomes an occluder too, and the
    // force argument has no effect.
    geometry::SetSurfaceOccludesState(Surf(s), Truth(on), false, false);
}
void SetSurfaceOccludes(std::uintptr_t s, std::int32_t on, std::int32_t force) {
    // Transparency is checked here unless forced. `force` is tested as a whole integer while `on`
    // goes by its low byte, so 256 forces but does not switch on.
    geometry::SetSurfaceOccludesState(Surf(s), Truth(on), true, force != 0);
}
void SetSurfaceCastsShadows(std::uintptr_t s, std::int32_t on) {
    // This must not be a plain flag write, because software bones and the caster references of the
    // mesh's instances have to follow.
    geometry::SetSurfaceCastsShadowsState(Surf(s), Truth(on));
}

void SetSurfaceTessellationFactor(std::uintptr_t s, float factor, std::int32_t index) {
    geometry::SetSurfaceTessellation(Surf(s), factor, index);
}
float GetSurfaceTessellationFactor(std::uintptr_t s, std::int32_t index) {
    return geometry::SurfaceTessellation(Surf(s), index);
}

// Layers, shader and the whole brush. What the getters hand out belongs to the program.
void SetSurfaceTexture(std::uintptr_t s, std::uintptr_t texture, std::int32_t layer) {
    // The cast turns a negative layer into a number far above the last layer, which
    // SetSurfaceLayerTexture then ignores.
    geometry::SetSurfaceLayerTexture(Surf(s), FromHandle<geometry::TextureHandle>(texture),
                                     static_cast<std::uint32_t>(layer));
}
std::uintptr_t GetSurfaceTexture(std::uintptr_t s, std::int32_t layer) {
    // Here the layer is still signed, so both ends are tested before it indexes the array.
    if (layer < 0 || layer >= geometry::kTextureLayers) return 0;
    const geometry::TextureHandle* handle = Surf(s).brush.layers[layer];
    // The program gets a handle made for it on the same texture record, not the brush's own
    // pointer, so the two can be released separately. An empty layer gives 0.
    return handle != nullptr ? ToHandle(geometry::NewTextureHandleOnRecord(handle->record)) : 0;
}
void SetSurfaceShader(std::uintptr_t s, std::uintptr_t shader) {
    geometry::SetSurfaceShaderHandle(Surf(s), FromHandle<geometry::ShaderHandle>(shader));
}
std::uintptr_t GetSurfaceShader(std::uintptr_t s) { return ToHandle(geometry::NewBrushShaderHandle(Surf(s).brush)); }

void PaintSurface(std::uintptr_t s, std::uintptr_t brush) {
    // Brush 0 has to be stopped here because the handle is dereferenced for the call.
    if (brush != 0) geometry::PaintSurfaceWithBrush(Surf(s), *FromHandle<geometry::BrushRecord>(brush));
}
std::uintptr_t GetSurfaceBrush(std::uintptr_t s) {
    geometry::BrushRecord* copy = geometry::MakeListedBrush();
    // The new brush is filled from the surface's own one, so editing it does not change the
    // surface until it is painted back. If no brush could be made, the copy is skipped.
    if (copy != nullptr) geometry::CopyBrushInto(*copy, Surf(s).brush, true);
    return ToHandle(copy);
}

}  // namespace orv::cmd
