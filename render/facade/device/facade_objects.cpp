/*
 * Governs how the facade's counted objects die: the last Release runs the destructor, which lets
 * go of the render object underneath.
 */
#include "render/facade/device/facade_objects.h"

namespace orv::render::facade {

std::uint32_t IMoskCOM::Release() {
    // The last reference answers a literal 0, because references_ can't be read once the object is
    // deleted.
    if (references_ == 1) {
        delete this;
        return 0;
    }
    return --references_;
}

IMosk3D9::~IMosk3D9() {
    if (factory == nullptr) return;
    factory->Shutdown();
    if (ownsFactory) delete factory;
    factory = nullptr;
}

IMosk3DDevice9::~IMosk3DDevice9() {
    if (device == nullptr) return;
    device->Destroy();
    delete device;
}

IMosk3DSurface9::IMosk3DSurface9(Ax::Texture* shown, bool ownsShown) : texture(shown), ownsTexture(ownsShown) {
    if (texture == nullptr) return;
    texture->GetDesc(description, kDescriptionCreated);
    depthView = texture->GetDepthStencilView();
    colourView = texture->GetRenderTargetView();
    if (depthView != nullptr) depthDescription = description;
    if (colourView != nullptr) colourDescription = description;
}

IMosk3DSurface9::~IMosk3DSurface9() {
    if (ownsTexture && !keepTexture) delete texture;
}

// The surface is told it does not own the texture, so the destructor frees the texture once,
// through its own delete.
IMosk3DBaseTexture9::IMosk3DBaseTexture9(Ax::Texture* wrapped, std::int32_t textureKind)
    : surface(new IMosk3DSurface9(wrapped, false)), texture(wrapped), kind(textureKind) {}

IMosk3DBaseTexture9::~IMosk3DBaseTexture9() {
    surface->Release();
    delete texture;
}

}  // namespace orv::render::facade
