// Texture images: the sharing lookup by key and colour key, loading a file's device texture
// through the facade's file loaders (DXT5 unless the file is a DDS file or compression is off,
// with one retry in the file's own format), release, reload and destruction, and the steps around
// a device reset.
#include <new>

#include "base/path_helpers.h"
#include "geometry/textures/render_textures.h"
#include "geometry/textures/texture_records.h"
#include "platform/d3dx9/d3dx9_types.h"
#include "render/facade/device/facade_api.h"
#include "render/interfaces/engine_format.h"

namespace orv::geometry {

namespace {

// Holds file images and render images alike, in the order they were made.
IntrusiveList<TextureImage> g_images;
std::int32_t g_maskColour = 0;
// Stays in force after a load until the next one sets it; lookups, the colour key and the format
// choice all read it.
std::int32_t g_loadFlags = 0;
std::uint8_t g_pendingVolume = 0;
std::uint8_t g_pendingCube = 0;

using platform::d3dx9::D3DX_DEFAULT;
using platform::d3dx9::D3DX_FILTER_BOX;
using platform::d3dx9::D3DX_FROM_FILE;
inline constexpr std::uint32_t kManagedPool = 1;

// One attempt of the facade's loader chosen by the image's kind.
bool LoadDeviceTexture(TextureImage& image, std::uint32_t mipLevels, std::uint32_t format,
                       render::facade::ImageInfo* info) {
    render::facade::FacadeState& facade = render::facade::Facade();
    render::facade::IMosk3DDevice9* device = facade.device;
    const render::facade::D3DXFunctionTable& d3dx = facade.d3dx;
    // Without a device the image is left untouched.
    if (device == nullptr) return false;
    const char* path = image.openPath.c_str();
    render::ResultCode result = render::facade::kNotAvailable;
    // Volume is tested first, so an image with both marks set loads as a volume texture.
    if (image.volume != 0) {
        // Each loader writes a pointer of its own interface type, which is converted to the base
        // type only after the call.
        render::facade::IMosk3DVolumeTexture9* made = nullptr;
        if (d3dx.createVolumeTextureFromFile == nullptr) return false;
        // The sizes are left to the loader and the 0 after the mip levels is the usage. A colour
        // key of 0 turns keying off.
        result = d3dx.createVolumeTextureFromFile(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0,
                                                  format, kManagedPool, D3DX_FILTER_BOX, D3DX_DEFAULT, image.colourKey,
                                                  info, nullptr, &made);
        image.deviceTexture = made;
    } else if (image.cube != 0) {
        render::facade::IMosk3DCubeTexture9* made = nullptr;
        if (d3dx.createCubeTextureFromFile == nullptr) return false;
        result = d3dx.createCubeTextureFromFile(device, path, D3DX_DEFAULT, mipLevels, 0, format, kManagedPool,
                                                D3DX_FILTER_BOX, D3DX_DEFAULT, image.colourKey, info, nullptr, &made);
        image.deviceTexture = made;
    } else {
        render::facade::IMosk3DTexture9* made = nullptr;
        if (d3dx.createTextureFromFile == nullptr) return false;
        result =
            d3dx.createTextureFromFile(device, path, D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0, format, kManagedPool,
                                       D3DX_FILTER_BOX, D3DX_DEFAULT, image.colourKey, info, nullptr, &made);
        image.deviceTexture = made;
    }
    // A failed attempt must leave null behind, because the caller's retry and the early return for
    // a loaded image both go by this pointer.
    if (result != render::facade::kOk) image.deviceTexture = nullptr;
    return image.deviceTexture != nullptr;
}

}  // namespace

void ReleaseDeviceTexture(render::facade::IMosk3DBaseTexture9*& texture) {
    // The render-state cache may hold the texture on a stage (a texture killed from a draw
    // callback inside the frame): it lets go first.
    if (texture != nullptr)
        if (render::facade::RenderStateCache* cache = render::facade::Facade().stateCache)
            cache->ForgetTexture(texture);
    // The caller's own pointer is cleared, not a copy. ReloadTextureImage depends on that: a
    // pointer still set would make the load return at once with the old texture.
    render::facade::ReleaseAndClear(texture);
}

const IntrusiveList<TextureImage>& TextureImages() { return g_images; }
void AddTextureImage(TextureImage* image) { AppendListNode(g_images, image->imageNode, image); }

std::int32_t TextureMaskColour() { return g_maskColour; }
void SetTextureMaskColour(std::int32_t colour) { g_maskColour = colour; }
void SetCurrentLoadFlags(std::int32_t flags) { g_loadFlags = flags; }

std::uint32_t CurrentColourKey() {
    // Either flag alone is enough to turn keying on.
    if ((g_loadFlags & (kTextureColourKey1 | kTextureColourKey2)) == 0) return 0;
    const auto mask = static_cast<std::uint32_t>(g_maskColour);
    // Red and blue change places: mask 0x332211 (red 0x11, green 0x22, blue 0x33) becomes
    // 0x112233, and the key 0xFF112233.
    const std::uint32_t swapped = ((mask & 0xFFu) << 16) | (mask & 0xFF00u) | ((mask >> 16) & 0xFFu);
    // The full alpha byte keeps a black key, 0xFF000000, apart from 0, which means no key.
    return 0xFF000000u | swapped;
}

// Both values stay until the next call, so a caller that asks for a volume or cube must set them
// back to 0 before ordinary files are loaded.
void SetPendingTextureKind(std::uint8_t volume, std::uint8_t cube) {
    g_pendingVolume = volume;
    g_pendingCube = cube;
}

std::string TextureKeyOf(const char* file) {
    std::string key = file != nullptr ? file : "";
    MakeAbsolutePath(key);
    LowerCaseAscii(key);
    return key;
}

TextureImage* FindTextureImage(const char* file, bool matchKey) {
    const std::string key = TextureKeyOf(file);
    const std::uint32_t colourKey = CurrentColourKey();
    // Images are appended at the end, so walking backwards meets the newest match first.
    for (auto* node = g_images.last; node != nullptr; node = node->prev) {
        TextureImage* image = node->owner;
        if ((image->kindFlags & kImageRenderTexture) != 0 || image->name != key) continue;
        // The same file loaded once without a key and once with one is two images, since their
        // texels differ.
        if (matchKey && image->colourKey != colourKey) continue;
        return image;
    }
    return nullptr;
}

TextureImage* GetOrLoadTextureImage(const char* file) {
    // An image made with sharing off still joins the list, and as the newest it is the one a later
    // sharing load of that file and key finds.
    if ((g_loadFlags & kTextureNoSharing) == 0) {
        if (TextureImage* found = FindTextureImage(file, true)) {
            ++found->count;
            return found;
        }
    }
    auto* image = new (std::nothrow) TextureImage;
    if (image == nullptr) return nullptr;
    // Linked before the load so that a failure can go through DestroyTextureImage, which unlinks
    // the image as well as freeing it.
    AddTextureImage(image);
    image->openPath = file != nullptr ? file : "";
    MakeAbsolutePath(image->openPath);
    // The name must go through the same steps as in TextureKeyOf, or later lookups would miss this
    // image.
    image->name = image->openPath;
    LowerCaseAscii(image->name);
    // The extra 1 keeps a file image's size above 0, the value that marks a render texture.
    image->nameSize = static_cast<std::int32_t>(image->name.size()) + 1;
    // Kept on the image so that a later reload picks the same loader, whatever is pending by then.
    image->volume = g_pendingVolume;
    image->cube = g_pendingCube;
    if (!LoadTextureImageResource(*image)) {
        DestroyTextureImage(image);
        return nullptr;
    }
    image->count = 1;
    return image;
}

bool LoadTextureImageResource(TextureImage& image) {
    if (IsRenderTexture(image)) return LoadRenderTextureResource(image);
    // After a device reset this passes over the file images, which kept their texture.
    if (image.deviceTexture != nullptr) return true;
    std::uint32_t mipLevels = D3DX_DEFAULT;
    std::uint32_t format = render::kD3D9FormatDxt5;
    // A DDS file brings its own format and mip levels, so both are taken from it as they are.
    if (image.name.ends_with(".dds")) {  // the key is lower-case already
        mipLevels = D3DX_FROM_FILE;
        format = render::kD3D9FormatUnknown;
    } else if ((g_loadFlags & kTextureNoCompression) != 0) {
        format = render::kD3D9FormatUnknown;
    }
    // Set before the load because the loader reads it from the image, and FindTextureImage matches
    // on it afterwards.
    image.colourKey = CurrentColourKey();
    render::facade::ImageInfo info{};
    bool loaded = LoadDeviceTexture(image, mipLevels, format, &info);
    // A compression that fails is tried once more with the file's own format and a full chain.
    if (!loaded && format == render::kD3D9FormatDxt5)
        loaded = LoadDeviceTexture(image, D3DX_DEFAULT, render::kD3D9FormatUnknown, &info);
    if (!loaded) return false;
    // Moves the managed texture to video memory now instead of at its first draw.
    image.deviceTexture->texture->PreLoad();
    // These are the sizes the loader reports for the file; the texture itself may have been
    // rounded up.
    image.width = static_cast<std::int32_t>(info.Width);
    image.height = static_cast<std::int32_t>(info.Height);
    return true;
}

bool ReleaseTextureImageResource(TextureImage& image, bool all) {
    // File textures live in the managed pool: they keep their device texture over a device reset.
    if (IsRenderTexture(image))
        ReleaseRenderTextureResource(image);
    else if (all)
        ReleaseDeviceTexture(image.deviceTexture);
    return true;
}

bool ReloadTextureImage(TextureImage& image) {
    // With true a file image gives up its texture too; without that the load would find it and do
    // nothing.
    ReleaseTextureImageResource(image, true);
    return LoadTextureImageResource(image);
}

void DestroyTextureImage(TextureImage* image) {
    // The image leaves the viewports, the camera and the render lists while its nodes still exist,
    // since they are members and go with the delete.
    if (IsRenderTexture(*image)) DetachRenderTextureImage(*image);
    ReleaseTextureImageResource(*image, true);
    UnlinkListNode(g_images, &image->imageNode, false);
    delete image;
}

void ReleaseTextureImage(TextureImage* image) {
    // Null is accepted and does nothing.
    if (image != nullptr && --image->count <= 0) DestroyTextureImage(image);
}

void ReleaseAllTextureImageResources() {
    for (auto* node = g_images.first; node != nullptr; node = node->next)
        ReleaseTextureImageResource(*node->owner, false);
}

void LoadAllTextureImageResources() {
    // One image that fails to load does not stop the others.
    for (auto* node = g_images.first; node != nullptr; node = node->next) LoadTextureImageResource(*node->owner);
}

}  // namespace orv::geometry
