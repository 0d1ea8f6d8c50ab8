// The texture commands: loading, copying, reloading and killing textures, the mask colour, the
// mapping of a record, and the walk over every record. Texture handles have been checked as live
// textures by the validating entries; every handle a command returns is new and the program's.
#include <cstring>

#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/textures.h"
#include "geometry/textures/texture_records.h"

namespace orv::cmd {

using geometry::TextureHandle;
using geometry::TextureRecord;

namespace {

// Goes straight through the handle, so the handle must be live and hold a record. The reference is
// to the shared record: a setter that writes through it changes the texture for every handle on
// that record.
TextureRecord& Record(std::uintptr_t texture) { return *FromHandle<TextureHandle>(texture)->record; }

// An empty list or a step past either end comes in as null and gives 0. Otherwise the new handle
// raises the record's count, so a program that walks the records must kill each handle it was
// given, or those records stay alive.
std::uintptr_t NewHandleOn(ListNode<TextureRecord>* node) {
    return node != nullptr ? ToHandle(geometry::NewTextureHandleOnRecord(node->owner)) : 0;
}

}  // namespace

std::uintptr_t LoadTexture(const char* file, std::int32_t flags) {
    return ToHandle(geometry::LoadTextureHandle(text::TextOrEmpty(file), flags));
}
// Gives up this handle's count alone; the record and its image live on while another handle, such
// as a surface layer's, still holds the record.
void KillTexture(std::uintptr_t texture) { geometry::ReleaseTextureHandle(FromHandle<TextureHandle>(texture)); }

std::uintptr_t CopyTexture(std::uintptr_t texture) {
    TextureRecord* copy = geometry::CopyTextureRecord(Record(texture));
    if (copy == nullptr) return 0;
    // The copy comes with count 1 and the handle makes it 2, so the release leaves 1. If no handle
    // could be made the count is still 1, and the same release frees the copy.
    TextureHandle* handle = geometry::NewTextureHandleOnRecord(copy);
    // The new handle holds the copy's count next to the one it was made with.
    geometry::ReleaseTextureRecord(copy);
    return ToHandle(handle);
}

// Affects later loads and lookups only; an image already loaded keeps its colour key until it is
// reloaded.
void SetTextureMask(std::int32_t colour) { geometry::SetTextureMaskColour(colour); }
std::int32_t GetTextureMask() { return geometry::TextureMaskColour(); }
std::int32_t IsTextureLoaded(const char* file) {
    // With false the colour key is ignored, so a file loaded under any mask counts as loaded.
    return geometry::FindTextureImage(text::TextOrEmpty(file), false) != nullptr ? 1 : 0;
}

void GetTextureFileName(char** out, std::uintptr_t texture) {
    const geometry::TextureImage* image = Record(texture).image;
    // A render texture has nameSize 0, so the caller's text is left as it was. For a file the text
    // given is the lower-cased sharing key.
    if (image == nullptr || image->nameSize == 0) return;
    text::GiveText(out, image->name.data(), image->name.size());
}
// The id belongs to the record, so two handles with the same id are the same texture.
std::int32_t GetTextureID(std::uintptr_t texture) { return Record(texture).id; }

void SetTextureMipBias(std::uintptr_t texture, float bias) { Record(texture).mipBias = bias; }
float GetTextureMipBias(std::uintptr_t texture) { return Record(texture).mipBias; }

void PositionTexture(std::uintptr_t texture, float u, float v) {
    TextureRecord& record = Record(texture);
    record.mapping.positionU = u;
    record.mapping.positionV = v;
    // The stored position has no effect on the matrix until it is rebuilt here: u = 0.25 puts
    // -0.25 in the third row.
    geometry::UpdateTextureMatrix(record);
}
void RotateTexture(std::uintptr_t texture, float degrees) { geometry::RotateTextureRecord(Record(texture), degrees); }
void ScaleTexture(std::uintptr_t texture, float u, float v) {
    TextureRecord& record = Record(texture);
    record.mapping.scaleU = u;
    record.mapping.scaleV = v;
    // The matrix takes the inverse of the scale: 2 gives a factor of 0.5, which stretches the
    // image to twice its size, and 0 gives 0.
    geometry::UpdateTextureMatrix(record);
}

void SetTextureBlend(std::uintptr_t texture, std::int32_t blend) { Record(texture).mapping.blend = blend; }
std::int32_t GetTextureBlend(std::uintptr_t texture) { return Record(texture).mapping.blend; }
void SetTextureFlags(std::uintptr_t texture, std::int32_t flags) {
    // Unlike the blend, the flags are not just stored: the surfaces using the record are
    // reclassified too. The image is not loaded again.
    geometry::SetTextureRecordFlags(Record(texture), flags);
}
std::int32_t GetTextureFlags(std::uintptr_t texture) { return Record(texture).mapping.flags; }

void SetTextureUsesCoords(std::uintptr_t texture, std::int32_t on) {
    std::uint32_t& flags = Record(texture).mapping.mappingFlags;
    // Only the low byte decides: 1 is on, but 256 is off.
    if ((on & 0xFF) != 0)
        flags |= geometry::kMappingOwnCoordinateSet;
    else
        flags &= ~geometry::kMappingOwnCoordinateSet;
}
std::int32_t GetTextureUsesCoords(std::uintptr_t texture) {
    return (Record(texture).mapping.mappingFlags & geometry::kMappingOwnCoordinateSet) != 0 ? 1 : 0;
}
// CompareTextureRecords looks at this number only while the own-coordinate-set flag is on.
void SetTextureCoords(std::uintptr_t texture, std::int32_t set) { Record(texture).coordinateSet = set; }
std::int32_t GetTextureCoords(std::uintptr_t texture) { return Record(texture).coordinateSet; }

float GetTexturePosU(std::uintptr_t texture) { return Record(texture).mapping.positionU; }
float GetTexturePosV(std::uintptr_t texture) { return Record(texture).mapping.positionV; }
float GetTextureRot(std::uintptr_t texture) { return Record(texture).mapping.rotation; }
float GetTextureScaleU(std::uintptr_t texture) { return Record(texture).mapping.scaleU; }
float GetTextureScaleV(std::uintptr_t texture) { return Record(texture).mapping.scaleV; }
std::int32_t GetTextureWidth(std::uintptr_t texture) {
    const geometry::TextureImage* image = Record(texture).image;
    return image != nullptr ? image->width : 0;
}
std::int32_t GetTextureHeight(std::uintptr_t texture) {
    const geometry::TextureImage* image = Record(texture).image;
    return image != nullptr ? image->height : 0;
}

void ReloadTexture(std::uintptr_t texture) { geometry::ReloadTextureHandle(*FromHandle<TextureHandle>(texture)); }
std::int32_t ReloadTextureForAllInstances(std::uintptr_t texture) {
    TextureRecord& record = Record(texture);
    if (record.image == nullptr) return 0;
    // The load takes its colour key and compression from the current flags, so they must be this
    // record's before the reload. The image is reloaded in place, which every record on it sees.
    geometry::SetCurrentLoadFlags(record.mapping.flags);
    return geometry::ReloadTextureImage(*record.image) ? 1 : 0;
}

// Counts records, so several handles on one texture add only 1.
std::int32_t GetTextureCount() { return geometry::TextureRecordCount(); }
std::uintptr_t GetFirstTexture() { return NewHandleOn(geometry::TextureRecords().first); }
std::uintptr_t GetLastTexture() { return NewHandleOn(geometry::TextureRecords().last); }
// Reads the node inside the record, so step on before killing the handle that was passed in.
std::uintptr_t GetNextTexture(std::uintptr_t texture) { return NewHandleOn(Record(texture).recordNode.next); }
std::uintptr_t GetPrevTexture(std::uintptr_t texture) { return NewHandleOn(Record(texture).recordNode.prev); }

}  // namespace orv::cmd
