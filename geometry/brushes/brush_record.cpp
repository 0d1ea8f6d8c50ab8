// Brush records: defaults, construction into the brush list, release of the owned handles, layer
// changes with their derived links, copy, comparison and loading a brush from an image file.
#include "geometry/brushes/brush_record.h"

#include <cstring>
#include <new>

#include "geometry/brushes/brush_ports.h"
#include "render/facade/windows/dx_window_record.h"

namespace orv::geometry {

namespace {

IntrusiveList<BrushRecord> g_brushes;

// The port is never called with null, so a null result means either no shader to start from or a
// handle that could not be made.
ShaderHandle* NewShaderHandleOn(ShaderHandle* handle) {
    if (handle == nullptr) return nullptr;
    return GetBrushPorts().newHandleOnSameEffect(handle);
}

// Takes the pointer by reference so the owner's field is cleared with the release; a second call
// then does nothing.
void ReleaseShader(ShaderHandle*& handle) {
    if (handle != nullptr) GetBrushPorts().releaseHandle(handle);
    handle = nullptr;
}

const pipeline::ShaderEffect* EffectOf(const ShaderHandle* handle) { return GetBrushPorts().effectOf(handle); }

// The layer and shader handles go; links, header and listed marker stay.
void ReleaseOwnedHandles(BrushRecord& brush) {
    for (TextureHandle*& layer : brush.layers) {
        ReleaseTextureHandle(layer);
        layer = nullptr;
    }
    ReleaseShader(brush.shader);
}

}  // namespace

// The mask lets callers pass a shifted packed colour with higher bytes still in it: 0x6699 counts
// as 0x99, 153, and gives about 0.6.
float ChannelFromByte(std::int32_t value) { return static_cast<float>(value & 0xFF) * 0.003921569f; }

// Truncates and does not clamp: 0.5 gives 127, and 2.0 gives 510, which PackedColour cuts to its
// low byte, 254.
std::int32_t ChannelByte(float channel) {
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(channel * 255.0f));
}

// Alpha keeps its value, and the top byte of the packed integer is ignored.
void SetPackedColour(BrushColour& colour, std::int32_t packed) {
    colour.red = ChannelFromByte(packed);
    colour.green = ChannelFromByte(packed >> 8);
    colour.blue = ChannelFromByte(packed >> 16);
}

std::int32_t PackedColour(const BrushColour& colour) {
    return (ChannelByte(colour.red) & 0xFF) | (ChannelByte(colour.green) & 0xFF) << 8 |
           (ChannelByte(colour.blue) & 0xFF) << 16;
}

BrushProperties DefaultBrushProperties() {
    // Zeroes every field first, so those not set below, such as fogNear and culling, start at 0
    // and compare equal between new brushes.
    BrushProperties p{};
    p.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    p.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    p.specular = {0.0f, 0.0f, 0.0f, 1.0f};
    p.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    p.specularPower = 10.0f;
    p.flags = kBrushUseVertexAlpha;
    p.blend = 1;
    p.fogColour = 0xFFFFFF;
    p.fogDensity = 0.02f;
    p.fogFar = 1200.0f;
    p.tessellationFactor = 1.0f;
    return p;
}

// Also takes a listed brush out of the list, so the list never keeps a node inside freed memory.
BrushRecord::~BrushRecord() { ReleaseBrushLayers(*this); }

const IntrusiveList<BrushRecord>& Brushes() { return g_brushes; }

// Clears the listed mark without unlinking the node, so the brush must not be in the list when
// this runs.
void ResetBrush(BrushRecord& brush) {
    brush.header.reset();
    brush.shader = nullptr;
    for (int i = 0; i < kTextureLayers; ++i) {
        brush.layers[i] = nullptr;
        brush.activeLayers[i] = nullptr;
        brush.distinctRecords[i] = nullptr;
    }
    brush.activeCount = 0;
    brush.properties = DefaultBrushProperties();
    brush.listed = false;
}

void ConstructBrush(BrushRecord& brush) {
    brush.brushNode = {};
    ResetBrush(brush);
    // The header and the list node both store the brush's address, so a constructed brush has to
    // stay where it is.
    brush.header.emplace(host::HandleType::Brush, &brush);
    AppendListNode(g_brushes, brush.brushNode, &brush);
    brush.listed = true;
}

void ReleaseBrushLayers(BrushRecord& brush) {
    ReleaseOwnedHandles(brush);
    // Must follow the release: with all layers null this empties the derived arrays, which would
    // otherwise still point at released handles.
    RefreshBrushLayerLinks(brush);
    // The mark makes a repeated call harmless and keeps the header of an embedded brush.
    if (brush.listed) {
        UnlinkListNode(g_brushes, &brush.brushNode, false);
        brush.listed = false;
        brush.header.reset();
    }
}

BrushRecord* MakeListedBrush() {
    if (!render::facade::DxWindowsExist()) return nullptr;
    auto* brush = new (std::nothrow) BrushRecord;
    if (brush != nullptr) ConstructBrush(*brush);
    return brush;
}

void DeleteBrush(BrushRecord* brush) {
    if (brush == nullptr) return;
    // The destructor runs the same release again and finds null handles and a cleared mark.
    ReleaseBrushLayers(*brush);
    delete brush;
}

// Each deletion unlinks the first node, so the loop ends; every listed brush must therefore have
// been allocated with new.
void DeleteAllBrushes() {
    while (g_brushes.first != nullptr) DeleteBrush(g_brushes.first->owner);
}

void SetBrushLayerTexture(BrushRecord& brush, TextureHandle* texture, std::uint32_t index) {
    if (index >= kTextureLayers) return;
    TextureHandle*& layer = brush.layers[index];
    // Setting the layer's own handle again must stop here, since the release below would come
    // before its record is read. Null goes on and empties the layer.
    if (layer == texture && texture != nullptr) return;
    ReleaseTextureHandle(layer);
    // The brush makes its own handle; the caller still owns the one passed in.
    layer = texture != nullptr ? NewTextureHandleOnRecord(texture->record) : nullptr;
    RefreshBrushLayerLinks(brush);
}

// Has to run after any change to the layers. With records A, B and A on layers 0, 2 and 5,
// activeCount becomes 3, activeLayers holds those three handles in order and distinctRecords holds
// A, B.
void RefreshBrushLayerLinks(BrushRecord& brush) {
    brush.activeCount = 0;
    for (TextureHandle* layer : brush.layers)
        if (layer != nullptr) brush.activeLayers[brush.activeCount++] = layer;
    for (int i = brush.activeCount; i < kTextureLayers; ++i) brush.activeLayers[i] = nullptr;
    for (TextureRecord*& record : brush.distinctRecords) record = nullptr;
    int distinct = 0;
    for (int i = 0; i < brush.activeCount; ++i) {
        TextureRecord* record = brush.activeLayers[i]->record;
        bool seen = false;
        for (int j = distinct - 1; j >= 0 && !seen; --j) seen = brush.distinctRecords[j] == record;
        if (!seen) brush.distinctRecords[distinct++] = record;
    }
}

void CopyBrushInto(BrushRecord& target, const BrushRecord& source, bool releaseFirst) {
    // Copying onto itself with releaseFirst would release the very handles about to be read.
    if (&target == &source) return;
    if (releaseFirst) ReleaseOwnedHandles(target);
    target.properties = source.properties;
    // The target holds handles of its own on the source's records and effect.
    for (int i = 0; i < kTextureLayers; ++i)
        target.layers[i] = source.layers[i] != nullptr ? NewTextureHandleOnRecord(source.layers[i]->record) : nullptr;
    target.shader = NewShaderHandleOn(source.shader);
    // An existing header is kept. The target's place in or out of the brush list does not change.
    if (!target.header.has_value()) target.header.emplace(host::HandleType::Brush, &target);
    RefreshBrushLayerLinks(target);
}

bool CompareBrushes(const BrushRecord& first, const BrushRecord& second) {
    // A bytewise test, so 0.0 and -0.0 count as different.
    if (std::memcmp(&first.properties, &second.properties, sizeof(BrushProperties)) != 0) return false;
    if ((first.shader == nullptr) != (second.shader == nullptr)) return false;
    // Two separate handles on one effect count as equal.
    if (first.shader != nullptr && EffectOf(first.shader) != EffectOf(second.shader)) return false;
    for (int i = 0; i < kTextureLayers; ++i) {
        const TextureHandle* a = first.layers[i];
        const TextureHandle* b = second.layers[i];
        // Layers are matched by index, so the same texture on layer 0 of one brush and layer 1 of
        // the other is a difference.
        if ((a == nullptr) != (b == nullptr)) return false;
        if (a != nullptr && !CompareTextureRecords(*a->record, *b->record)) return false;
    }
    return true;
}

BrushRecord* LoadBrushFromFile(const char* path) {
    // Made before the file is read, so without a DX window nothing is loaded; a failed load has to
    // delete it again.
    BrushRecord* brush = MakeListedBrush();
    if (brush == nullptr) return nullptr;
    TextureHandle* loaded = LoadTextureHandle(path, 0);
    if (loaded == nullptr) {
        DeleteBrush(brush);
        return nullptr;
    }
    SetBrushLayerTexture(*brush, loaded, 0);
    // The layer now has its own handle, so the loader's one is no longer needed.
    ReleaseTextureHandle(loaded);
    return brush;
}

void SetBrushShaderHandle(BrushRecord& brush, ShaderHandle* shader) {
    const std::uint32_t processing = kEffectPreProcessing | kEffectPostProcessing;
    if (shader == nullptr || (GetBrushPorts().effectFlags(shader) & processing) != 0) {
        ReleaseShader(brush.shader);
        return;
    }
    // Made before the old handle is released, so a failure leaves the brush as it was and the
    // brush's own handle may be passed in.
    ShaderHandle* fresh = NewShaderHandleOn(shader);
    if (fresh == nullptr) return;
    ReleaseShader(brush.shader);
    brush.shader = fresh;
}

std::uint32_t ShaderEffectFlags(const ShaderHandle* handle) {
    if (handle == nullptr) return 0;
    return GetBrushPorts().effectFlags(handle);
}

// The new handle is separate from the brush's own, and the caller has to release it.
ShaderHandle* NewBrushShaderHandle(const BrushRecord& brush) { return NewShaderHandleOn(brush.shader); }

}  // namespace orv::geometry
