#pragma once
// Brushes: materials with colours, lighting switches, blending, depth and raster settings, fog,
// tessellation, an optional shader and up to eight texture layers. A brush owns its layer handles
// and its shader handle; the texture records and the effect behind them are counted and shared,
// so a surface painted with a brush shares nothing else with it.
#include <cstdint>
#include <optional>

#include "base/intrusive_list.h"
#include "geometry/textures/texture_records.h"
#include "host/binding/object_header.h"

namespace orv::geometry {

// Brush flag bits.
inline constexpr std::uint32_t kBrushFullBright = 0x1;
inline constexpr std::uint32_t kBrushUseVertexColour = 0x2;
inline constexpr std::uint32_t kBrushUseVertexAlpha = 0x4;
inline constexpr std::uint32_t kBrushUseVertexSpecular = 0x8;
inline constexpr std::uint32_t kBrushColourMaskShift = 4;  // bits 4-7: channels NOT written
inline constexpr std::uint32_t kBrushColourMask = 0xF0;
inline constexpr std::uint32_t kBrushAlphaSort = 0x100;
inline constexpr std::uint32_t kBrushOccludes = 0x200;
inline constexpr std::uint32_t kBrushAsStairs = 0x400;
inline constexpr std::uint32_t kBrushCastsShadows = 0x800;

// One colour as four channels 0.0 to 1.0.
struct BrushColour {
    float red;
    float green;
    float blue;
    float alpha;
};

// 29 four-byte fields without gaps: brushes compare by these bytes.
struct BrushProperties {
    BrushColour colour;
    BrushColour ambient;
    BrushColour specular;
    BrushColour emissive;
    float specularPower;
    std::uint32_t flags;
    std::int32_t blend;
    std::int32_t zFlags;
    std::int32_t shading;
    std::int32_t fillMode;
    std::int32_t fogMode;
    std::int32_t fogColour;
    float fogDensity;
    float fogNear;
    float fogFar;
    std::int32_t culling;
    float tessellationFactor;
};
static_assert(sizeof(BrushProperties) == 29 * 4);

// Colour integers cross as red + 256 x green + 65536 x blue. A channel byte b is kept as
// b x (1/255); a channel reads back as the stored value x 255 truncated, as an unsigned 16-bit
// value, and a packed colour takes each channel's low byte.
float ChannelFromByte(std::int32_t value);
std::int32_t ChannelByte(float channel);
void SetPackedColour(BrushColour& colour, std::int32_t packed);
std::int32_t PackedColour(const BrushColour& colour);

// The defaults of a new brush.
BrushProperties DefaultBrushProperties();

// A shader handle is made and released by the shader code, which a brush reaches through the
// brushes' ports (BrushPorts, brush_ports.h); a brush holds its own one.
struct ShaderHandle;

// The effect flags that put an effect in the pre- or post-processing list.
inline constexpr std::uint32_t kEffectPreProcessing = 0x80;
inline constexpr std::uint32_t kEffectPostProcessing = 0x100;

struct BrushRecord {
    // Tag 2 and self for a listed brush, or for an embedded brush once a brush was copied into it;
    // empty (tag 0) for an embedded brush before that.
    std::optional<host::ObjectHeader> header;
    ShaderHandle* shader = nullptr;                       // owned
    TextureHandle* layers[kTextureLayers] = {};           // owned
    TextureHandle* activeLayers[kTextureLayers] = {};     // the set layers packed from the front (derived)
    TextureRecord* distinctRecords[kTextureLayers] = {};  // their records without repeats (derived)
    std::int32_t activeCount = 0;                         // (derived)
    BrushProperties properties = DefaultBrushProperties();
    ListNode<BrushRecord> brushNode;  // in the brush list
    bool listed = false;

    BrushRecord() = default;
    BrushRecord(const BrushRecord&) = delete;
    BrushRecord& operator=(const BrushRecord&) = delete;
    // Releases the layers and the shader (DestructBrush).
    ~BrushRecord();
};

const IntrusiveList<BrushRecord>& Brushes();

// Everything to zero, then the property defaults: no shader, no layers. Handles held are not
// released (see ReleaseBrushLayers).
void ResetBrush(BrushRecord& brush);
// Resets the brush, gives it its header and appends it to the brush list.
void ConstructBrush(BrushRecord& brush);
// Releases the layer and shader handles; a listed brush also leaves the list and stops being a
// live handle.
void ReleaseBrushLayers(BrushRecord& brush);
// A new listed brush; null while no DX window exists or when memory runs out.
BrushRecord* MakeListedBrush();
// ReleaseBrushLayers, then frees the brush.
void DeleteBrush(BrushRecord* brush);
// Deletes every brush in the brush list.
void DeleteAllBrushes();

void SetBrushLayerTexture(BrushRecord& brush, TextureHandle* texture, std::uint32_t index);
void RefreshBrushLayerLinks(BrushRecord& brush);
// Copies the source into the target with new handles of its own; without releaseFirst the target
// must hold no handle (a constructed or reset brush).
void CopyBrushInto(BrushRecord& target, const BrushRecord& source, bool releaseFirst);
bool CompareBrushes(const BrushRecord& first, const BrushRecord& second);
// A new listed brush with the file's texture on layer 0; null when it cannot be loaded.
BrushRecord* LoadBrushFromFile(const char* path);
// Replaces the brush's shader by a new handle on the shader's effect; null, or a pre- or
// post-processing effect, removes it. When the handle cannot be made nothing changes.
void SetBrushShaderHandle(BrushRecord& brush, ShaderHandle* shader);
// The flags word of the handle's effect; 0 for no handle or while the shader code is not installed.
std::uint32_t ShaderEffectFlags(const ShaderHandle* handle);
// A new handle on the brush's effect for the program; null without a shader.
ShaderHandle* NewBrushShaderHandle(const BrushRecord& brush);

}  // namespace orv::geometry
