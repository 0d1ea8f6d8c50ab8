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
// SetPacked and Packed work on a whole BrushColour. Red 255, green 128 and blue 0 cross as 255 +
// 256 x 128 = 33023. The packed form has no place for alpha, so alpha crosses through its own
// setter and getter.
constexpr auto SetPacked = geometry::SetPackedColour;
constexpr auto Packed = geometry::PackedColour;

// Dereferences the handle without a test, so a zero or dead handle must never get this far. Nearly
// every command here reaches its record through this function.
BrushRecord& Brush(std::uintptr_t brush) { return *FromHandle<BrushRecord>(brush); }
// Gives a reference into the record itself, not a copy, so an assignment through it changes the
// brush at once. Don't keep the reference past the brush's life.
BrushProperties& Props(std::uintptr_t brush) { return Brush(brush).properties; }

// Sets or clears one bit of the flags word and keeps the others, which matters because the colour
// buffer mask shares that word.
void SetFlag(std::uintptr_t brush, std::uint32_t bit, std::int32_t on) {
    std::uint32_t& flags = Props(brush).flags;
    // Only the low byte of the value decides: 1 and -1 set the bit, while 256 has a zero low byte
    // and clears it just as 0 does.
    if ((on & 0xFF) != 0)
        flags |= bit;
    else
        flags &= ~bit;
}
// The result is exactly 1 or 0, never the bit's own value, so a caller may compare it with 1.
std::int32_t Flag(std::uintptr_t brush, std::uint32_t bit) { return (Props(brush).flags & bit) != 0 ? 1 : 0; }

}  // namespace

std::uintptr_t LoadBrush(const char* file) {
    // A null file name is passed on as an empty one, so the loader always gets a readable string.
    return ToHandle(geometry::LoadBrushFromFile(file != nullptr ? file : ""));
}
std::uintptr_t MakeBrush() { return ToHandle(geometry::MakeListedBrush()); }
// The handle comes by value, so the caller's variable still holds the old number afterwards. It
// must not be passed to these commands again, since they would dereference it.
void KillBrush(std::uintptr_t brush) { geometry::DeleteBrush(&Brush(brush)); }
// The new brush is made first and then filled from the source. It has a handle of its own, so
// killing one of the two is a separate call from killing the other.
std::uintptr_t CopyBrush(std::uintptr_t brush) {
    BrushRecord* copy = geometry::MakeListedBrush();
    // Making the brush can give null. The copy is then skipped, because both the target reference
    // and the fill need a real record.
    if (copy != nullptr) geometry::CopyBrushInto(*copy, Brush(brush), true);
    return ToHandle(copy);
}
std::int32_t CompareBrush(std::uintptr_t first, std::uintptr_t second) {
    // The test for zero has to stand first: && stops there, before Brush(second) would dereference
    // a null record. A zero second brush thus compares as 0. The first handle gets no such test
    // and must be live.
    return second != 0 && geometry::CompareBrushes(Brush(first), Brush(second)) ? 1 : 0;
}

// The index is not checked here but handed on as unsigned, so -1 arrives as 4294967295 and the
// range is left to SetBrushLayerTexture.
void SetBrushTexture(std::uintptr_t brush, std::uintptr_t texture, std::int32_t index) {
    geometry::SetBrushLayerTexture(Brush(brush), FromHandle<geometry::TextureHandle>(texture),
                                   static_cast<std::uint32_t>(index));
}
std::uintptr_t GetBrushTexture(std::uintptr_t brush, std::int32_t index) {
    // This must come before the array read below. A negative index, or one at or past
    // kTextureLayers, gives 0, the same answer as a layer with no texture.
    if (index < 0 || index >= geometry::kTextureLayers) return 0;
    const geometry::TextureHandle* layer = Brush(brush).layers[index];
    // The handle is built on the layer's texture record instead of returning the layer's own
    // pointer, so don't expect it to equal the handle that was passed to SetBrushTexture.
    return layer != nullptr ? ToHandle(geometry::NewTextureHandleOnRecord(layer->record)) : 0;
}
void SetBrushShader(std::uintptr_t brush, std::uintptr_t shader) {
    geometry::SetBrushShaderHandle(Brush(brush), FromHandle<geometry::ShaderHandle>(shader));
}
// As with textures, the handle comes from a function that makes one for the brush, and no stored
// pointer is given out. The case of a brush without a shader is left to that function.
std::uintptr_t GetBrushShader(std::uintptr_t brush) { return ToHandle(geometry::NewBrushShaderHandle(Brush(brush))); }

void SetBrushTessellationFactor(std::uintptr_t brush, float factor, std::int32_t index) {
    // Factors below 1 are raised to 1: 0.25 is kept as 1, 3.5 stays 3.5. Any index but 0 changes
    // nothing.
    if (index == 0) Props(brush).tessellationFactor = factor < 1.0f ? 1.0f : factor;
}
float GetBrushTessellationFactor(std::uintptr_t brush, std::int32_t index) {
    // For an index other than 0 the answer is 0, a value the setter cannot store because it raises
    // low factors to 1.
    return index == 0 ? Props(brush).tessellationFactor : 0.0f;
}
void SetBrushColorBuffer(std::uintptr_t brush, std::int32_t mask) {
    std::uint32_t& flags = Props(brush).flags;
    // The mask's low four bits land in bits 4 to 7 of the flags word: 5 becomes 0x50, and 0x15
    // does too, as its higher bits are dropped. The old mask is cleared first, otherwise the new
    // bits would only add to it. The switches in the rest of the word stay as they were.
    flags = (flags & ~geometry::kBrushColourMask) | ((static_cast<std::uint32_t>(mask) & 0xFu) << 4);
}
std::int32_t GetBrushColorBuffer(std::uintptr_t brush) {
    // Undoes the setter's shift, so 0x50 in the flags word reads back as 5.
    return static_cast<std::int32_t>((Props(brush).flags & geometry::kBrushColourMask) >> 4);
}

// The four colours: packed, and channel by channel.
void SetBrushColor(std::uintptr_t b, std::int32_t c) { SetPacked(Props(b).colour, c); }
std::int32_t GetBrushColor(std::uintptr_t b) { return Packed(Props(b).colour); }
// A channel setter writes one float and leaves the other three channels alone, unlike a read,
// change and write of the packed colour, which would pass every channel through truncation.
void SetBrushColorRed(std::uintptr_t b, std::int32_t v) { Props(b).colour.red = ChannelOf(v); }
void SetBrushColorGreen(std::uintptr_t b, std::int32_t v) { Props(b).colour.green = ChannelOf(v); }
void SetBrushColorBlue(std::uintptr_t b, std::int32_t v) { Props(b).colour.blue = ChannelOf(v); }
void SetBrushColorAlpha(std::uintptr_t b, std::int32_t v) { Props(b).colour.alpha = ChannelOf(v); }
// Truncation shows for channels that did not come from a byte: 0.5 x 255 = 127.5 reads as 127.
std::int32_t GetBrushColorRed(std::uintptr_t b) { return ByteOf(Props(b).colour.red); }
std::int32_t GetBrushColorGreen(std::uintptr_t b) { return ByteOf(Props(b).colour.green); }
std::int32_t GetBrushColorBlue(std::uintptr_t b) { return ByteOf(Props(b).colour.blue); }
std::int32_t GetBrushColorAlpha(std::uintptr_t b) { return ByteOf(Props(b).colour.alpha); }

// The ambient colour is a field of its own with the same conversions, so setting it leaves the
// main colour untouched.
void SetBrushAmbient(std::uintptr_t b, std::int32_t c) { SetPacked(Props(b).ambient, c); }
std::int32_t GetBrushAmbient(std::uintptr_t b) { return Packed(Props(b).ambient); }
void SetBrushAmbientRed(std::uintptr_t b, std::int32_t v) { Props(b).ambient.red = ChannelOf(v); }
void SetBrushAmbientGreen(std::uintptr_t b, std::int32_t v) { Props(b).ambient.green = ChannelOf(v); }
void SetBrushAmbientBlue(std::uintptr_t b, std::int32_t v) { Props(b).ambient.blue = ChannelOf(v); }
void SetBrushAmbientAlpha(std::uintptr_t b, std::int32_t v) { Props(b).ambient.alpha = ChannelOf(v); }
std::int32_t GetBrushAmbientRed(std::uintptr_t b) { return ByteOf(Props(b).ambient.red); }
std::int32_t GetBrushAmbientGreen(std::uintptr_t b) { return ByteOf(Props(b).ambient.green); }
std::int32_t GetBrushAmbientBlue(std::uintptr_t b) { return ByteOf(Props(b).ambient.blue); }
std::int32_t GetBrushAmbientAlpha(std::uintptr_t b) { return ByteOf(Props(b).ambient.alpha); }

// Covers the colour only; the specular power is a separate property with its own pair further
// down.
void SetBrushSpecular(std::uintptr_t b, std::int32_t c) { SetPacked(Props(b).specular, c); }
std::int32_t GetBrushSpecular(std::uintptr_t b) { return Packed(Props(b).specular); }
void SetBrushSpecularRed(std::uintptr_t b, std::int32_t v) { Props(b).specular.red = ChannelOf(v); }
void SetBrushSpecularGreen(std::uintptr_t b, std::int32_t v) { Props(b).specular.green = ChannelOf(v); }
void SetBrushSpecularBlue(std::uintptr_t b, std::int32_t v) { Props(b).specular.blue = ChannelOf(v); }
void SetBrushSpecularAlpha(std::uintptr_t b, std::int32_t v) { Props(b).specular.alpha = ChannelOf(v); }
std::int32_t GetBrushSpecularRed(std::uintptr_t b) { return ByteOf(Props(b).specular.red); }
std::int32_t GetBrushSpecularGreen(std::uintptr_t b) { return ByteOf(Props(b).specular.green); }
std::int32_t GetBrushSpecularBlue(std::uintptr_t b) { return ByteOf(Props(b).specular.blue); }
std::int32_t GetBrushSpecularAlpha(std::uintptr_t b) { return ByteOf(Props(b).specular.alpha); }

// The emissive colour follows the same pattern. A change to how channels convert belongs in the
// shared functions, so that the four colours keep agreeing.
void SetBrushEmissive(std::uintptr_t b, std::int32_t c) { SetPacked(Props(b).emissive, c); }
std::int32_t GetBrushEmissive(std::uintptr_t b) { return Packed(Props(b).emissive); }
void SetBrushEmissiveRed(std::uintptr_t b, std::int32_t v) { Props(b).emissive.red = ChannelOf(v); }
void SetBrushEmissiveGreen(std::uintptr_t b, std::int32_t v) { Props(b).emissive.green = ChannelOf(v); }
void SetBrushEmissiveBlue(std::uintptr_t b, std::int32_t v) { Props(b).emissive.blue = ChannelOf(v); }
void SetBrushEmissiveAlpha(std::uintptr_t b, std::int32_t v) { Props(b).emissive.alpha = ChannelOf(v); }
std::int32_t GetBrushEmissiveRed(std::uintptr_t b) { return ByteOf(Props(b).emissive.red); }
std::int32_t GetBrushEmissiveGreen(std::uintptr_t b) { return ByteOf(Props(b).emissive.green); }
std::int32_t GetBrushEmissiveBlue(std::uintptr_t b) { return ByteOf(Props(b).emissive.blue); }
std::int32_t GetBrushEmissiveAlpha(std::uintptr_t b) { return ByteOf(Props(b).emissive.alpha); }

// Plain properties, stored and read back unchanged.
void SetBrushSpecularPower(std::uintptr_t b, float v) { Props(b).specularPower = v; }
float GetBrushSpecularPower(std::uintptr_t b) { return Props(b).specularPower; }
void SetBrushBlend(std::uintptr_t b, std::int32_t v) { Props(b).blend = v; }
std::int32_t GetBrushBlend(std::uintptr_t b) { return Props(b).blend; }
void SetBrushCulling(std::uintptr_t b, std::int32_t v) { Props(b).culling = v; }
std::int32_t GetBrushCulling(std::uintptr_t b) { return Props(b).culling; }
void SetBrushFillMode(std::uintptr_t b, std::int32_t v) { Props(b).fillMode = v; }
std::int32_t GetBrushFillMode(std::uintptr_t b) { return Props(b).fillMode; }
void SetBrushShading(std::uintptr_t b, std::int32_t v) { Props(b).shading = v; }
std::int32_t GetBrushShading(std::uintptr_t b) { return Props(b).shading; }
void SetBrushFogMode(std::uintptr_t b, std::int32_t v) { Props(b).fogMode = v; }
std::int32_t GetBrushFogMode(std::uintptr_t b) { return Props(b).fogMode; }
// Unlike the four colours above, the fog colour stays the integer it came as and is not split into
// float channels, so reading it back loses nothing, even in bits above the blue byte.
void SetBrushFogColor(std::uintptr_t b, std::int32_t v) { Props(b).fogColour = v; }
std::int32_t GetBrushFogColor(std::uintptr_t b) { return Props(b).fogColour; }
void SetBrushFogDense(std::uintptr_t b, float v) { Props(b).fogDensity = v; }
float GetBrushFogDense(std::uintptr_t b) { return Props(b).fogDensity; }
// Near and far are stored independently and not compared, so they can be set in either order.
void SetBrushFogNear(std::uintptr_t b, float v) { Props(b).fogNear = v; }
float GetBrushFogNear(std::uintptr_t b) { return Props(b).fogNear; }
void SetBrushFogFar(std::uintptr_t b, float v) { Props(b).fogFar = v; }
float GetBrushFogFar(std::uintptr_t b) { return Props(b).fogFar; }
// This replaces the whole zFlags word, which is separate from the flags word of the switches
// below. To change one bit, read the value first and combine.
void SetBrushZFlags(std::uintptr_t b, std::int32_t v) { Props(b).zFlags = v; }
std::int32_t GetBrushZFlags(std::uintptr_t b) { return Props(b).zFlags; }

// Truth-value switches in the flags word.
void SetBrushAlphaSort(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushAlphaSort, on); }
std::int32_t GetBrushAlphaSort(std::uintptr_t b) { return Flag(b, geometry::kBrushAlphaSort); }
void SetBrushFullBright(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushFullBright, on); }
std::int32_t GetBrushFullBright(std::uintptr_t b) { return Flag(b, geometry::kBrushFullBright); }
// Vertex colour, vertex alpha and vertex specular each have their own bit, so turning one on does
// not turn on another.
void SetBrushUseVertexColor(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushUseVertexColour, on); }
std::int32_t GetBrushUseVertexColor(std::uintptr_t b) { return Flag(b, geometry::kBrushUseVertexColour); }
void SetBrushUseVertexColorAlpha(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushUseVertexAlpha, on); }
std::int32_t GetBrushUseVertexColorAlpha(std::uintptr_t b) { return Flag(b, geometry::kBrushUseVertexAlpha); }
void SetBrushUseVertexSpecular(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushUseVertexSpecular, on); }
std::int32_t GetBrushUseVertexSpecular(std::uintptr_t b) { return Flag(b, geometry::kBrushUseVertexSpecular); }
void SetBrushOccludes(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushOccludes, on); }
std::int32_t GetBrushOccludes(std::uintptr_t b) { return Flag(b, geometry::kBrushOccludes); }
void SetBrushAsStairs(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushAsStairs, on); }
std::int32_t GetBrushAsStairs(std::uintptr_t b) { return Flag(b, geometry::kBrushAsStairs); }
// A further switch added in this way needs a bit that no other switch uses and that lies outside
// bits 4 to 7, where the colour buffer mask is kept.
void SetBrushCastsShadows(std::uintptr_t b, std::int32_t on) { SetFlag(b, geometry::kBrushCastsShadows, on); }
std::int32_t GetBrushCastsShadows(std::uintptr_t b) { return Flag(b, geometry::kBrushCastsShadows); }

}  // namespace orv::cmd
