#pragma once
// Textures on three levels. A TextureImage is the device texture made from one file, shared by
// every user of that file (and of the same colour key) and counted by its records. A TextureRecord
// is a texture with its own mapping (position, rotation, scale, blend, flags, coordinate set, mip
// bias) on one image, counted by its handles. A TextureHandle is one holder's counted reference on
// a record: the program's handles, each brush layer and each surface layer are separate handles,
// so a mapping change made through one is seen by every holder of the record.
//
// The sharing key of an image is its file name made absolute and lower-cased; the file itself is
// always opened by the absolute name with the letters as the program wrote them.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "render/math/math_types.h"

namespace orv::render::facade {
class IMosk3DBaseTexture9;
class IMosk3DSurface9;
}  // namespace orv::render::facade
namespace orv::render::core {
struct TextureGroup;
}
namespace orv::scene {
struct CameraRecord;
struct ViewportRecord;
}  // namespace orv::scene

namespace orv::geometry {

struct SurfaceRecord;

// Load flags that mean something while a file is loaded; the other bits are only stored.
inline constexpr std::int32_t kTextureColourKey1 = 0x1;
inline constexpr std::int32_t kTextureColourKey2 = 0x2;
inline constexpr std::int32_t kTextureNoCompression = 0x100;
inline constexpr std::int32_t kTextureNoSharing = 0x200;

// Mapping flags.
inline constexpr std::uint32_t kMappingMatrixInForce = 0x1;
inline constexpr std::uint32_t kMappingOwnCoordinateSet = 0x2;

// Image kind flags.
inline constexpr std::uint32_t kImageRenderTexture = 0x1;
inline constexpr std::uint32_t kImageQueued = 0x4;  // in the on-demand queue of the current frame

inline constexpr int kTextureLayers = 8;

struct TextureImage {
    ListNode<TextureImage> imageNode;   // in the texture-image list
    ListNode<TextureImage> renderNode;  // render textures: in the render list while drawn every frame
    ListNode<TextureImage> queueNode;   // render textures: in the on-demand queue of the current frame
    ListNode<TextureImage> cameraNode;  // render textures: in the camera's list of render textures
    std::uint32_t kindFlags = 0;
    std::uint8_t volume = 0;    // load the file as a volume texture
    std::uint8_t cube = 0;      // load the file as a cube texture
    std::string name;           // the sharing key: absolute, lower-cased; empty for render textures
    std::string openPath;       // the absolute name with the program's letters, which the file is opened by
    std::int32_t count = 0;     // records on the image
    std::int32_t nameSize = 0;  // length of the name plus 1; 0 for render textures
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t colourKey = 0;                                   // 0xFFRRGGBB, or 0 without a key
    render::facade::IMosk3DBaseTexture9* deviceTexture = nullptr;  // one reference held
    // Render textures only: what the frame walk draws into the target and through which views.
    std::uint32_t frameStamp = 0;  // the render frame in which the texture was last drawn
    std::int32_t mode = 0;         // bit 0: drawn every frame
    std::int32_t clearColour = 0;  // red in the low byte
    scene::CameraRecord* camera = nullptr;
    scene::ViewportRecord* viewport = nullptr;       // its own viewport, made with the target
    IntrusiveList<scene::ViewportRecord> viewports;  // viewports the program added, in the order added
    std::int32_t viewportCount = 0;
    render::facade::IMosk3DSurface9* depthSurface = nullptr;  // one reference held
    // The scene renderer's texture group of the pass being filled, valid while the serial is the
    // queueing serial of that pass.
    render::core::TextureGroup* passGroup = nullptr;
    std::uint32_t passGroupSerial = 0;
};

// The image's sort key: created images order by their size in texels.
inline std::int64_t TextureImageSortKey(const TextureImage& image) {
    return static_cast<std::int64_t>(image.width) * static_cast<std::int64_t>(image.height);
}

// The part of a record that CompareTextureRecords compares bit for bit; no gaps.
struct TextureMapping {
    std::int32_t blend = 7;
    std::int32_t flags = 0;
    std::uint32_t mappingFlags = 0;
    float positionU = 0.0f;
    float positionV = 0.0f;
    float rotation = 0.0f;  // degrees
    float scaleU = 1.0f;
    float scaleV = 1.0f;
};
static_assert(sizeof(TextureMapping) == 32);

struct TextureRecord {
    TextureImage* image = nullptr;  // one count held
    std::int32_t count = 1;         // handles on the record
    TextureMapping mapping;
    std::int32_t coordinateSet = 0;
    float mipBias = -0.361f;
    render::Matrix4x4 matrix;          // identity until a mapping command runs
    render::Matrix4x4 rotationMatrix;  // the rotation part of the matrix
    IntrusiveList<SurfaceRecord>
        surfaceLists[kTextureLayers];    // kept by the surface code: surfaces whose layer k uses this
    ListNode<TextureRecord> recordNode;  // in the texture-record list
    std::int32_t id = 0;                 // the record's identity for the program, never reused

    TextureRecord();
};

struct TextureHandle {
    host::ObjectHeader header{host::HandleType::Texture, this};
    ListNode<TextureHandle> handleNode;  // in the texture-handle list
    TextureRecord* record = nullptr;     // one count held
};

// The global lists, appended at the end, and the number of records.
const IntrusiveList<TextureHandle>& TextureHandles();
const IntrusiveList<TextureRecord>& TextureRecords();
const IntrusiveList<TextureImage>& TextureImages();
// Appends a new image to the texture-image list.
void AddTextureImage(TextureImage* image);
std::int32_t TextureRecordCount();

// The mask colour (packed red in the low byte) and the flags of the load in progress.
std::int32_t TextureMaskColour();
void SetTextureMaskColour(std::int32_t colour);
void SetCurrentLoadFlags(std::int32_t flags);
// The colour key that the current load flags and the mask colour give: 0xFF000000 plus the mask
// with red and blue swapped, or 0 when neither colour-key flag is set.
std::uint32_t CurrentColourKey();

// The volume or cube request of the effect loader for the texture it is loading; a new image
// copies it. Commands load 2D textures (both 0).
void SetPendingTextureKind(std::uint8_t volume, std::uint8_t cube);

// The sharing key of a file name: absolute, lower-cased.
std::string TextureKeyOf(const char* file);

// The newest image whose key equals the file's and, with matchKey, whose colour key is the
// current one; null when none.
TextureImage* FindTextureImage(const char* file, bool matchKey);
// A shared image (count raised) unless the current flags forbid sharing, else a new loaded image
// with count 1; null when the file cannot be loaded.
TextureImage* GetOrLoadTextureImage(const char* file);
bool LoadTextureImageResource(TextureImage& image);
// Releases a device texture (none for null) after the render-state cache let go of it.
void ReleaseDeviceTexture(render::facade::IMosk3DBaseTexture9*& texture);
// Releases a file image's device texture only with `all`. Always true.
bool ReleaseTextureImageResource(TextureImage& image, bool all);
bool ReloadTextureImage(TextureImage& image);
// Releases everything the image holds, unlinks it and frees it.
void DestroyTextureImage(TextureImage* image);
// Lowers the image's count; at 0 the image is destroyed.
void ReleaseTextureImage(TextureImage* image);

// Around a device reset: every image without `all` before it, every image loaded after it.
void ReleaseAllTextureImageResources();
void LoadAllTextureImageResources();

// A new record with the defaults over the file's image; null when the image cannot be had.
TextureRecord* CreateTextureRecord(const char* file, std::int32_t flags);
// A new record with the defaults and the flags over an image whose count it takes over; null (the
// image's count released) when memory runs out.
TextureRecord* CreateTextureRecordOn(TextureImage* image, std::int32_t flags);
// Lowers the record's count; at 0 it releases its image, leaves the record list and is freed.
void ReleaseTextureRecord(TextureRecord* record);
// A handle on a new record of the file; null while no DX window exists or on failure.
TextureHandle* LoadTextureHandle(const char* file, std::int32_t flags);
// A new handle on the record (its count raised); null for no record.
TextureHandle* NewTextureHandleOnRecord(TextureRecord* record);
void ReleaseTextureHandle(TextureHandle* handle);
// Releases every handle still in the handle list (and with them the records and images).
void DeleteAllTextureHandles();

void UpdateTextureMatrix(TextureRecord& record);
void RotateTextureRecord(TextureRecord& record, float degrees);
bool CompareTextureRecords(const TextureRecord& first, const TextureRecord& second);
// A new record (count 1) with the record's mapping over the same image (a render texture's copy
// over a new render target of the same size and flags); null on failure.
TextureRecord* CopyTextureRecord(const TextureRecord& record);
// Reads the handle's file again into a new unshared image on a new record that replaces the old
// one for this handle only. Nothing happens for a render texture or when the load fails.
void ReloadTextureHandle(TextureHandle& handle);

// Stores the flags and has every surface in the record's lists reclassified (through the textures'
// ports, TexturePorts).
void SetTextureRecordFlags(TextureRecord& record, std::int32_t flags);

}  // namespace orv::geometry
