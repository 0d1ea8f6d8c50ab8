// Texture records and handles: creation over a shared image, the counted release chain from
// handle to record to image, copies, per-handle reloads, comparison, and the flags change that
// the surfaces of a record follow.
#include "geometry/textures/texture_records.h"

#include <cstring>
#include <new>

#include "geometry/textures/render_textures.h"
#include "geometry/textures/texture_ports.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/math/matrix_ops.h"

namespace orv::geometry {

namespace {

IntrusiveList<TextureHandle> g_handles;
IntrusiveList<TextureRecord> g_records;
std::int32_t g_recordCount = 0;
std::int32_t g_nextRecordId = 0;

// The list and the count change together here and in ReleaseTextureRecord, so a record must pass
// through here before it can be released.
void AppendRecord(TextureRecord* record) {
    AppendListNode(g_records, record->recordNode, record);
    ++g_recordCount;
}

}  // namespace

// The first id is 1. The temporary record made while copying a render texture uses up an id as
// well, so ids may skip.
TextureRecord::TextureRecord() : id(++g_nextRecordId) {
    render::Mat4Identity(matrix);
    render::Mat4Identity(rotationMatrix);
}

const IntrusiveList<TextureHandle>& TextureHandles() { return g_handles; }
const IntrusiveList<TextureRecord>& TextureRecords() { return g_records; }
std::int32_t TextureRecordCount() { return g_recordCount; }

TextureRecord* CreateTextureRecord(const char* file, std::int32_t flags) {
    // Must come before the image lookup, which reads the sharing, colour-key and compression bits
    // from the current flags.
    SetCurrentLoadFlags(flags);
    TextureImage* image = GetOrLoadTextureImage(file);
    if (image == nullptr) return nullptr;
    return CreateTextureRecordOn(image, flags);
}

TextureRecord* CreateTextureRecordOn(TextureImage* image, std::int32_t flags) {
    auto* record = new (std::nothrow) TextureRecord;
    if (record == nullptr) {
        // The caller has already handed over its count on the image, so a failure must give it
        // back here.
        ReleaseTextureImage(image);
        return nullptr;
    }
    record->image = image;
    record->mapping.flags = flags;
    AppendRecord(record);
    return record;
}

void ReleaseTextureRecord(TextureRecord* record) {
    // Null is accepted; CopyTextureRecord passes it for a file texture.
    if (record == nullptr || --record->count > 0) return;
    ReleaseTextureImage(record->image);
    UnlinkListNode(g_records, &record->recordNode, false);
    --g_recordCount;
    delete record;
}

TextureHandle* LoadTextureHandle(const char* file, std::int32_t flags) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    TextureRecord* record = CreateTextureRecord(file, flags);
    if (record == nullptr) return nullptr;
    auto* handle = new (std::nothrow) TextureHandle;
    if (handle == nullptr) {
        ReleaseTextureRecord(record);
        return nullptr;
    }
    // The handle takes over the count of 1 the record was made with, so nothing is raised here,
    // unlike in NewTextureHandleOnRecord.
    handle->record = record;
    AppendListNode(g_handles, handle->handleNode, handle);
    return handle;
}

TextureHandle* NewTextureHandleOnRecord(TextureRecord* record) {
    if (record == nullptr) return nullptr;
    auto* handle = new (std::nothrow) TextureHandle;
    if (handle == nullptr) return nullptr;
    handle->record = record;
    // Raised only once the handle exists, so a failed allocation leaves the record's count as it
    // was.
    ++record->count;
    AppendListNode(g_handles, handle->handleNode, handle);
    return handle;
}

void ReleaseTextureHandle(TextureHandle* handle) {
    if (handle == nullptr) return;
    ReleaseTextureRecord(handle->record);
    handle->record = nullptr;
    UnlinkListNode(g_handles, &handle->handleNode, false);
    handle->header.Release();
    delete handle;
}

// Each release unlinks and frees the first handle, so the loop reads the head again instead of
// following a freed node.
void DeleteAllTextureHandles() {
    while (g_handles.first != nullptr) ReleaseTextureHandle(g_handles.first->owner);
}

bool CompareTextureRecords(const TextureRecord& first, const TextureRecord& second) {
    if (&first == &second) return true;
    if (first.image != second.image) return false;
    // Compares bits, not values: 0.0 and -0.0 differ. The matrix-in-force flag counts too, so a
    // texture positioned at 0, 0 is not equal to one never positioned.
    if (std::memcmp(&first.mapping, &second.mapping, sizeof(TextureMapping)) != 0) return false;
    if (first.mipBias != second.mipBias) return false;
    // Testing the first record's flag is enough, as the mapping flags were just found equal.
    if ((first.mapping.mappingFlags & kMappingOwnCoordinateSet) != 0 && first.coordinateSet != second.coordinateSet)
        return false;
    return true;
}

TextureRecord* CopyTextureRecord(const TextureRecord& record) {
    if (record.image == nullptr) return nullptr;
    // A render texture's copy draws into a target of its own, of the same size and flags.
    TextureRecord* fresh = nullptr;
    if (IsRenderTexture(*record.image)) {
        fresh = CreateRenderTextureRecord(record.image->width, record.image->height, record.mapping.flags);
        if (fresh == nullptr) return nullptr;
    }
    auto* copy = new (std::nothrow) TextureRecord;
    if (copy == nullptr) {
        ReleaseTextureRecord(fresh);
        return nullptr;
    }
    copy->image = fresh != nullptr ? fresh->image : record.image;
    // Must come before the temporary record is released. A new render image goes from 1 to 2 here
    // and back to 1 below; without the raise that release would destroy it.
    ++copy->image->count;
    copy->mapping = record.mapping;
    copy->coordinateSet = record.coordinateSet;
    copy->mipBias = record.mipBias;
    // The copied mapping may say that a matrix is in force, so both matrices come along. The
    // surface lists do not: no surface uses the copy yet.
    copy->matrix = record.matrix;
    copy->rotationMatrix = record.rotationMatrix;
    AppendRecord(copy);
    // The temporary record goes, leaving the new image with the copy's count alone.
    ReleaseTextureRecord(fresh);
    return copy;
}

void ReloadTextureHandle(TextureHandle& handle) {
    TextureRecord* old = handle.record;
    if (old == nullptr || old->image == nullptr || old->image->nameSize == 0) return;
    const std::string name = old->image->openPath;
    const std::int32_t flags = old->mapping.flags;
    // The added bit forces a new image even though the old one would match. The new record starts
    // with default position, rotation, scale and blend.
    TextureRecord* fresh = CreateTextureRecord(name.c_str(), flags | kTextureNoSharing);
    // The old record is given up only after the load has succeeded, so a failure leaves the handle
    // as it was.
    if (fresh == nullptr) return;
    ReleaseTextureRecord(old);
    // Drops the bit added for the load: flags 0x1 were loaded as 0x201 and are stored as 0x1
    // again.
    fresh->mapping.flags = flags;
    handle.record = fresh;
}

void SetTextureRecordFlags(TextureRecord& record, std::int32_t flags) {
    // Stored first, so that the reclassification sees the new flags.
    record.mapping.flags = flags;
    const TexturePorts& ports = GetTexturePorts();
    // There is one list per layer, so a surface using the record in two layers is passed twice.
    // The walk reads the node after the call, so the hook must not unlink it.
    for (auto& list : record.surfaceLists)
        for (auto* node = list.first; node != nullptr; node = node->next) ports.reclassifySurface(*node->owner);
}

}  // namespace orv::geometry
