// The brush commands: making, loading, copying, comparing and killing brushes, their layers and
// shader, and one setter and getter per property. Brush handles have been checked as live brushes
// by the validating entries. Colours cross as red + 256 x green + 65536 x blue; a channel byte b
// is kept as b x (1/255) and read back as the channel x 255 truncated.
#include "base/handles.h"
#include "gen/commands/brushes.h"
#include "geometry/brushes/brush_record.h"

namespace orv::cmd {

using geometry::BrushColour;
using geometry::BrushProperties;
using geometry::BrushRecord;

namespace {

// The colour conversions are the brush code's own (brush_record.h).
constexpr auto ChannelOf = geometry::ChannelFromByte;
constexpr auto ByteOf = geometry::ChannelByte;
constexpr auto SetPacked = geometry::SetPackedColour;
constexpr auto Packed = geometry::PackedColour;

BrushRecord& Brush(std::uintptr_t brush) { return *FromHandle<BrushRecord>(brush); }
BrushProperties& Props(std::uintptr_t brush) { return Brush(brush).properties; }

void SetFlag(std::uintptr_t brush, std::uint32_t bit, std::int32_t on) {
    std::uint32_t& flags = Props(brush).flags;
    if ((on & 0xFF) != 0) flags |= bit;
    else flags &= ~bit;
}
std::int32_t Flag(std::uintptr_t brush, std::uint32_t bit) { return (Props(brush).flags & bit) != 0 ? 1 : 0; }

}  // namespace

std::uintptr_t LoadBrush(const char* file) { return ToHandle(geometry::LoadBrushFromFile(file != nullptr ? file : "")); }
std::uintptr_t MakeBrush() { return ToHandle(geometry::MakeListedBrush()); }
void KillBrush(std::uintptr_t brush) { geometry::DeleteBrush(&Brush(brush)); }
std::uintptr_t CopyBrush(std::uintptr_t brush) {
    BrushRecord* copy = geometry::MakeListedBrush();
    if (copy != nullptr) geometry::CopyBrushInto(*copy, Brush(brush), true);
    return ToHandle(copy);
}
std::int32_t CompareBrush(std::uintptr_t first, std::uintptr_t second) {
    return second != 0 && geometry::CompareBrushes(Brush(first), Brush(second)) ? 1 : 0;
}

void SetBrushTexture(std::uintptr_t brush, std::uintptr_t texture, std::int32_t index) {
    geometry::SetBrushLayerTexture(Brush(brush), FromHandle<geometry::TextureHandle>(texture),
                                   static_cast<std::uint32_t>(index));
}
std::uintptr_t GetBrushTexture(std::uintptr_t brush, std::int32_t index) {
    if (index < 0 || index >= geometry::kTextureLayers) return 0;
    const geometry::TextureHandle* layer = Brush(brush).layers[index];
    return layer != nullptr ? ToHandle(geometry::NewTextureHandleOnRecord(layer->record)) : 0;
}
void SetBrushShader(std::uintptr_t brush, std::uintptr_t shader) {
    geometry::SetBrushShaderHandle(Brush(brush), FromHandle<geometry::ShaderHandle>(shader));
}
std::uintptr_t GetBrushShader(std::uintptr_t brush) { return ToHandle(geometry::NewBrushShaderHandle(Brush(brush))); }

void SetBrushTessellationFactor(std::uintptr_t brush, float factor, std::int32_t index) {
    if (index == 0) Props(brush).tessellationFactor = factor < 1.0f ? 1.0f : factor;
}
float GetBrushTessellationFactor(std::uintptr_t brush, std::int32_t index) {
    return index == 0 ? Props(brush).tessellationFactor : 0.0f;
}
void SetBrushColorBuffer(std::uintptr_t brush, std::int32_t mask) {
    std::uint32_t& flags = Props(brush).flags;
    flags = (flags & ~geometry::kBrushColourMask) | ((static_cast<std::uint32_t>(mask) & 0xFu) << 4);
}
std::int32_t GetBrushColorBuffer(std::uintptr_t brush) {
    return static_cast<std::int32_t>((Props(brush).flags & geometry::kBrushColourMask) >> 4);
}

// The four colours: packed, and channel by channel.
#define ORV_BRUSH_COLOUR(Name, field)                                                                             \
    void SetBrush##Name(std::uintptr_t b, std::int32_t c) { SetPacked(Props(b).field, c); }                      \
    std::int32_t GetBrush##Name(std::uintptr_t b) { return Packed(Props(b).field); }                             \
    void SetBrush##Name##Red(std::uintptr_t b, std::int32_t v) { Props(b).field.red = ChannelOf(v); }            \
    void SetBrush##Name##Green(std::uintptr_t b, std::int32_t v) { Props(b).field.green = ChannelOf(v); }        \
    void SetBrush##Name##Blue(std::uintptr_t b, std::int32_t v) { Props(b).field.blue = ChannelOf(v); }          \
    void SetBrush##Name##Alpha(std::uintptr_t b, std::int32_t v) { Props(b).field.alpha = ChannelOf(v); }        \
    std::int32_t GetBrush##Name##Red(std::uintptr_t b) { return ByteOf(Props(b).field.red); }                    \
    std::int32_t GetBrush##Name##Green(std::uintptr_t b) { return ByteOf(Props(b).field.green); }                \
    std::int32_t GetBrush##Name##Blue(std::uintptr_t b) { return ByteOf(Props(b).field.blue); }                  \
    std::int32_t GetBrush##Name##Alpha(std::uintptr_t b) { return ByteOf(Props(b).field.alpha); }
ORV_BRUSH_COLOUR(Color, colour)
ORV_BRUSH_COLOUR(Ambient, ambient)
ORV_BRUSH_COLOUR(Specular, specular)
ORV_BRUSH_COLOUR(Emissive, emissive)
#undef ORV_BRUSH_COLOUR

// Plain properties, stored and read back unchanged.
#define ORV_BRUSH_VALUE(Name, type, field)                                      \
    void SetBrush##Name(std::uintptr_t b, type v) { Props(b).field = v; } \
    type GetBrush##Name(std::uintptr_t b) { return Props(b).field; }
ORV_BRUSH_VALUE(SpecularPower, float, specularPower)
ORV_BRUSH_VALUE(Blend, std::int32_t, blend)
ORV_BRUSH_VALUE(Culling, std::int32_t, culling)
ORV_BRUSH_VALUE(FillMode, std::int32_t, fillMode)
ORV_BRUSH_VALUE(Shading, std::int32_t, shading)
ORV_BRUSH_VALUE(FogMode, std::int32_t, fogMode)
ORV_BRUSH_VALUE(FogColor, std::int32_t, fogColour)
ORV_BRUSH_VALUE(FogDense, float, fogDensity)
ORV_BRUSH_VALUE(FogNear, float, fogNear)
ORV_BRUSH_VALUE(FogFar, float, fogFar)
ORV_BRUSH_VALUE(ZFlags, std::int32_t, zFlags)
#undef ORV_BRUSH_VALUE

// Truth-value switches in the flags word.
#define ORV_BRUSH_FLAG(Name, bit)                                                         \
    void SetBrush##Name(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::bit, on); } \
    std::int32_t GetBrush##Name(std::uintptr_t b) { return Flag(b, geometry::bit); }
ORV_BRUSH_FLAG(AlphaSort, kBrushAlphaSort)
ORV_BRUSH_FLAG(FullBright, kBrushFullBright)
ORV_BRUSH_FLAG(UseVertexColor, kBrushUseVertexColour)
ORV_BRUSH_FLAG(UseVertexColorAlpha, kBrushUseVertexAlpha)
ORV_BRUSH_FLAG(UseVertexSpecular, kBrushUseVertexSpecular)
ORV_BRUSH_FLAG(Occludes, kBrushOccludes)
ORV_BRUSH_FLAG(AsStairs, kBrushAsStairs)
ORV_BRUSH_FLAG(CastsShadows, kBrushCastsShadows)
#undef ORV_BRUSH_FLAG

}  // namespace orv::cmd
