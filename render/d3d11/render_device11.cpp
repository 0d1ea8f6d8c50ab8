/*
 * Runs one swap chain on the native device and context shared through the factory, and makes the
 * buffers, textures and effects that live on that device. Create has to succeed first: until it
 * does, the creation methods answer null and state changes or draws fail or do nothing. Bound
 * targets are kept twice, as engine views and as native views, and the target setters end in
 * BindTargets, which sends the native ones to the context. ReleaseSwapChain undoes what belongs to
 * one swap chain, which is enough for a reset, while Destroy also deletes the resources and gives
 * back the device and context.
 */
#include "render/d3d11/render_device11.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/win/messages/message_box.h"
#include "platform/win/windows/window_activation.h"
#include "render/d3d11/asset_factory11.h"
#include "render/d3d11/effect11.h"
#include "render/d3d11/emulation_effect.h"
#include "render/d3d11/legacy_pipeline11.h"
#include "render/d3d11/render_factory11.h"
#include "render/interfaces/extensions.h"

namespace orv::render::d3d11 {

namespace {

struct SideLimits {
    std::uint32_t side;  // a side of a one-, two- or three-dimensional texture
    std::uint32_t cube;  // a side of a cube texture
};

// The limits Direct3D 11 publishes per feature level; this device is always 11.0.
SideLimits TextureLimits(std::uint32_t featureLevel) {
    // Sides and cube sides differ only at the lowest levels: 0x9100 allows a 2048 texture but a
    // 512 cube face. A value not listed takes the largest limits.
    switch (featureLevel) {
        case 0xA000:
        case 0xA100:
            return {8192, 8192};
        case 0x9300:
            return {4096, 4096};
        case 0x9100:
        case 0x9200:
            return {2048, 512};
        default:
            return {16384, 16384};
    }
}

}  // namespace

HxRenderDevice11::HxRenderDevice11(HxRenderFactory11& factory)
    : Ax::Fund<HxRenderDevice11>(factory.devices()),
      factory_(&factory),
      effects_(std::make_unique<Ax::FundList<HxEffect11>>()) {}

Ax::FundList<HxEffect11>& HxRenderDevice11::effects() { return *effects_; }

HxRenderDevice11::~HxRenderDevice11() { Destroy(); }

// Makes a one-texel white texture and its shader view. If the view fails, the texture stays in its
// field and is released by the Destroy call that Create makes on a false answer.
bool HxRenderDevice11::CreateWhiteTexture() {
    native::Texture2DDesc11 desc;
    desc.Width = desc.Height = 1;
    desc.Format = native::DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.Usage = native::D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = native::D3D11_BIND_SHADER_RESOURCE;
    const std::uint32_t white = 0xFFFFFFFFu;
    // An immutable texture has to get its content at creation. One texel of four bytes makes both
    // the row and the slice 4 bytes long.
    const native::SubresourceData11 data{&white, 4, 4};
    return device_->CreateTexture2D(&desc, &data, &whiteTexture_) == native::S_OK &&
           device_->CreateShaderResourceView(whiteTexture_, nullptr, &whiteView_) == native::S_OK;
}

// Serves both the first creation and a reset, told apart by device_. Empty modes are refused
// before anything is touched, so the current state survives that. A failure from the swap chain
// onward ends in Destroy, so a failed reset also loses the buffers, textures and effects that a
// successful one keeps.
bool HxRenderDevice11::Create(DeviceParameters& parameters) {
    if (factory_ == nullptr || parameters.modes.empty()) return false;
    if (device_ != nullptr) {
        // A reset: the swap chain and its back buffer are made anew, and the context starts from its
        // defaults with new extension objects. The buffers, textures and effects made through the
        // device live on the shared native device, which stays, so they stay too: their users hold
        // them across the reset.
        ReleaseSwapChain();
    } else {
        // The device is always made on the first adapter, whichever the caller selected.
        factory_->SelectAdapter(0);
        if (!factory_->EnsureSharedDevice()) return false;
        device_ = factory_->SharedDevice();
        context_ = factory_->SharedContext();
        // The device holds its own reference on each shared object, which Destroy gives back. A
        // reset skips this branch, so the references are not taken a second time.
        device_->AddRef();
        context_->AddRef();
        featureLevel_ = factory_->FeatureLevel();
    }
    const bool fullscreen = (parameters.flags & kDeviceFullscreen) != 0;
    const DisplayModeEntry* used = nullptr;
    // The modes are tried in the caller's order and the first one the swap chain accepts wins, so
    // the preferred mode belongs at the front. Its size and format later describe the back buffer.
    for (const DisplayModeEntry& mode : parameters.modes) {
        native::SwapChainDesc11 desc;
        desc.BufferDesc.Width = mode.width;
        desc.BufferDesc.Height = mode.height;
        // The rate is a fraction: 60 becomes 60/1 in fullscreen, while a window gets 0/1 and so
        // asks for no particular rate.
        desc.BufferDesc.RefreshRate = {fullscreen ? mode.refreshRate : 0, 1};
        desc.BufferDesc.Format = static_cast<native::DXGI_FORMAT>(factory_->ToNativeFormat(mode.format));
        desc.SampleDesc = {parameters.multisampleCount, parameters.multisampleQuality};
        desc.BufferUsage = native::DXGI_USAGE_RENDER_TARGET_OUTPUT | native::DXGI_USAGE_BACK_BUFFER;
        desc.BufferCount = 5;
        desc.OutputWindow = parameters.window;
        desc.Windowed = fullscreen ? 0 : 1;
        desc.SwapEffect = native::DXGI_SWAP_EFFECT_DISCARD;
        desc.Flags = native::DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        if (desc.SampleDesc.Count == 0) desc.SampleDesc.Count = 1;  // 0 and 1 both mean none
        if (factory_->DxgiFactory()->CreateSwapChain(device_, &desc, &swapChain_) == native::S_OK) {
            used = &mode;
            break;
        }
    }
    if (used == nullptr) {
        Destroy();
        return false;
    }
    native::Texture11* back = nullptr;
    native::RenderTargetView11* view = nullptr;
    if (swapChain_->GetBuffer(0, &back) != native::S_OK ||
        device_->CreateRenderTargetView(back, nullptr, &view) != native::S_OK) {
        // No wrapper owns the back buffer yet, so its reference has to be dropped here by hand;
        // Destroy knows nothing of it.
        if (back) back->Release();
        Destroy();
        return false;
    }
    // From Attach on, the wrapper holds the back buffer and its target view, and deleting
    // backBuffer_ lets go of them. The shader view is passed as null, so this texture can be drawn
    // to but not sampled.
    auto* wrapper = new HxTexture11(*this);
    backBuffer_ = wrapper;
    wrapper->Attach(back, nullptr, view, nullptr);
    TextureDescription description;
    description.width = used->width;
    description.height = used->height;
    description.format = used->format;
    description.mipLevels = 1;
    description.kind = kResourceRenderTarget;
    description.multisampleCount = parameters.multisampleCount;
    description.multisampleQuality = parameters.multisampleQuality;
    wrapper->SetDescriptions(description, description);
    backBufferView_ = wrapper->GetRenderTargetView();
    // Creation and reset both end with the same bindings: the back buffer in slot 0, a count of 1
    // and no depth view. Targets chosen before a reset have to be set again by the caller.
    targets_.fill(nullptr);
    nativeTargets_.fill(nullptr);
    targets_[0] = backBufferView_;
    nativeTargets_[0] = view;
    targetCount_ = 1;
    depth_ = nullptr;
    nativeDepth_ = nullptr;
    BindTargets();
    // After a reset the white view is still there, because ReleaseSwapChain leaves it alone, so it
    // is made only once per native device.
    if (whiteView_ == nullptr && !CreateWhiteTexture()) {
        Destroy();
        return false;
    }
    return true;
}

// Takes down what depends on the swap chain, and works on a device that has none. The order
// matters: the extension objects go first, then the context is cleared, then the stored views are
// forgotten, and only then are the back buffer and the chain released. Pointers obtained from
// GetExtension before this call are dangling after it.
void HxRenderDevice11::ReleaseSwapChain() {
    delete assetFactory_;
    assetFactory_ = nullptr;
    delete pipeline_;  // with its emulation effect
    pipeline_ = nullptr;
    // Nothing of this device stays bound on the shared context.
    if (context_) context_->ClearState();
    // Both arrays are emptied before the back buffer wrapper is deleted, so no slot is left
    // pointing at a view that goes with it.
    targets_.fill(nullptr);
    nativeTargets_.fill(nullptr);
    targetCount_ = 0;
    depth_ = nullptr;
    nativeDepth_ = nullptr;
    backBufferView_ = nullptr;
    delete backBuffer_;
    backBuffer_ = nullptr;
    if (swapChain_) swapChain_->Release();
    swapChain_ = nullptr;
}

// Can be called repeatedly, since released pointers are set to null and the lists are emptied; the
// destructor calls it even after a failed Create has done so. The resources are deleted before the
// device and context references are given back.
void HxRenderDevice11::Destroy() {
    ReleaseSwapChain();
    if (whiteView_) whiteView_->Release();
    if (whiteTexture_) whiteTexture_->Release();
    whiteView_ = nullptr;
    whiteTexture_ = nullptr;
    effects_->DeleteAll();
    textures_.DeleteAll();
    buffers_.DeleteAll();
    if (context_) context_->Release();
    if (device_) device_->Release();
    context_ = nullptr;
    device_ = nullptr;
}

// Answers from the id alone, even before Create. GetExtension can still return null for an id
// accepted here, for instance when there is no device or the pipeline cannot initialise.
bool HxRenderDevice11::HasExtension(std::int32_t id) {
    return id == kExtensionLegacyPipeline || id == kExtensionAssetFactory;
}

void* HxRenderDevice11::GetExtension(std::int32_t id) {
    if (device_ == nullptr) return nullptr;
    if (id == kExtensionLegacyPipeline) {
        // Made on the first request from the built-in emulation effect; a pipeline that cannot
        // initialise is deleted with its effect, and the request answers null.
        if (pipeline_ == nullptr) {
            HxEffect11* effect = CreateEffectFromMemory(EmulationEffectText(), EmulationEffectSize());
            if (effect == nullptr) return nullptr;
            auto* pipeline = new (std::nothrow) HxLegacyPipeline11(*this, effect);
            if (pipeline == nullptr) {
                // Until the pipeline object exists the effect belongs to this method and is
                // deleted here. Once constructed, the pipeline owns the effect, so the next
                // failure deletes the pipeline alone; deleting both would free the effect twice.
                delete effect;
                return nullptr;
            }
            if (!pipeline->Initialize()) {
                delete pipeline;
                return nullptr;
            }
            pipeline_ = pipeline;
        }
        // The pointer is converted to the interface type before it becomes void*, because the
        // interface's address may differ from the object's. A caller has to cast it back to
        // exactly Axe::LegacyPipeline; the same holds for the asset factory below.
        return static_cast<Axe::LegacyPipeline*>(pipeline_);
    }
    if (id != kExtensionAssetFactory) return nullptr;
    if (assetFactory_ == nullptr) assetFactory_ = new HxAssetFactory11(*this);
    return static_cast<Axe::AssetFactory*>(assetFactory_);
}

bool HxRenderDevice11::CheckFormatSupport(std::int32_t engineFormat, std::uint32_t* supportBits) {
    if (device_ == nullptr || supportBits == nullptr) return false;
    const std::int32_t format = factory_->ToNativeFormat(engineFormat);
    // A negative number means the engine format has no native counterpart, and it must not reach
    // the cast below. supportBits is then left unwritten.
    if (format < 0) return false;
    return device_->CheckFormatSupport(static_cast<native::DXGI_FORMAT>(format), supportBits) == native::S_OK;
}

// The two formats are judged separately, one for use as a target and the other as depth-stencil.
// There is no test of the pair as such.
bool HxRenderDevice11::CheckDepthStencilMatch(std::int32_t targetFormat, std::int32_t depthFormat) {
    std::uint32_t target = 0, depth = 0;
    return CheckFormatSupport(targetFormat, &target) && CheckFormatSupport(depthFormat, &depth) &&
           (target & native::D3D11_FORMAT_SUPPORT_RENDER_TARGET) != 0 &&
           (depth & native::D3D11_FORMAT_SUPPORT_DEPTH_STENCIL) != 0;
}

// Answers in two steps: the format has to carry the support bit of the requested kind, then the
// size has to fit the feature level. The description is only read, though it is passed as
// changeable.
bool HxRenderDevice11::CheckTextureSupport(TextureDescription& description) {
    std::uint32_t support = 0;
    if (!CheckFormatSupport(description.format, &support)) return false;
    std::uint32_t needed = 0;
    switch (description.kind) {
        case kResourceTexture1D:
            needed = native::D3D11_FORMAT_SUPPORT_TEXTURE1D;
            break;
        case kResourceTexture2D:
            needed = native::D3D11_FORMAT_SUPPORT_TEXTURE2D;
            break;
        case kResourceVolumeTexture:
            needed = native::D3D11_FORMAT_SUPPORT_TEXTURE3D;
            break;
        case kResourceCubeTexture:
            needed = native::D3D11_FORMAT_SUPPORT_TEXTURECUBE;
            break;
        case kResourceRenderTarget:
            needed = native::D3D11_FORMAT_SUPPORT_RENDER_TARGET;
            break;
        case kResourceDepthStencil:
            needed = native::D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;
            break;
        default:
            return false;
    }
    if ((support & needed) == 0) return false;
    const auto [side, cube] = TextureLimits(featureLevel_);
    switch (description.kind) {
        case kResourceTexture1D:
            return description.width <= side;
        case kResourceVolumeTexture:
            return description.width <= side && description.height <= side && description.depth <= side;
        case kResourceCubeTexture:
            // A cube needs exactly six faces in the description: 1024 by 1024 with an array size
            // of 6 passes, while the same size with an array size of 1 is refused.
            return description.width <= cube && description.height <= cube && description.arraySize == 6;
        default:
            // Two-dimensional textures, render targets and depth-stencils share this limit; other
            // kinds were already turned away by the first switch.
            return description.width <= side && description.height <= side;
    }
}

bool HxRenderDevice11::GetDeviceCaps(DeviceCapsRecord& out) {
    // Whatever is not filled in below reads as zero, so a zero in this record may mean "not
    // reported" rather than a real limit.
    std::memset(&out, 0, sizeof out);
    out.primitiveMiscCaps = 0x80;  // colour write enable
    out.maxVertexBlendMatrices = 3;
    out.maxVertexBlendMatrixIndex = 255;
    // The largest texture is reported, so a caller can refuse a size past it before asking for it.
    const std::uint32_t side = TextureLimits(featureLevel_).side;
    out.maxTextureWidth = side;
    out.maxTextureHeight = side;
    return true;
}

// The answer is that the amount is unknown: both outputs stay untouched, so a caller must not read
// them after false.
bool HxRenderDevice11::GetAvailableTextureMem(std::uint64_t*, std::uint64_t*) { return false; }

Ax::Buffer* HxRenderDevice11::CreateBuffer(const BufferDescription& description) {
    if (device_ == nullptr) return nullptr;
    native::BufferDesc11 desc;
    // The size is given in elements: 100 vertices of 12 bytes ask for 1200 bytes.
    desc.ByteWidth = description.elementCount * description.elementSize;
    desc.Usage = description.usage;
    desc.BindFlags = description.bindFlags;
    desc.CPUAccessFlags = description.cpuAccess;
    const native::SubresourceData11 data{description.initialData, 0, 0};
    native::Buffer11* buffer = nullptr;
    // Without initial data the pointer to the data record itself has to be null; a record holding
    // a null address is not the same thing to Direct3D.
    if (device_->CreateBuffer(&desc, description.initialData ? &data : nullptr, &buffer) != native::S_OK)
        return nullptr;
    // The description stays with the wrapper because its elementSize is needed again later, as the
    // index format in SetIndexBuffer and as the stride in SetVertexBuffers.
    return new HxBuffer11(*this, buffer, description);
}

// Picks a native texture type from the kind and depth, creates it, adds the views the kind calls
// for and gives all of them to one wrapper. Anything short of complete success returns null. An
// unknown format or a zero width is refused before an object is made.
Ax::Texture* HxRenderDevice11::CreateTexture(const TextureDescription& description) {
    if (device_ == nullptr || description.width == 0) return nullptr;
    const std::int32_t format = factory_->ToNativeFormat(description.format);
    if (format < 0) return nullptr;
    auto* texture = new HxTexture11(*this);
    const native::SubresourceData11 data{description.initialData, description.initialRowPitch,
                                         description.initialSlicePitch};
    const native::SubresourceData11* initial = description.initialData ? &data : nullptr;
    native::Texture11* made = nullptr;
    // This starts as a failure so that a combination no branch accepts is refused without a native
    // call: a one-dimensional texture 4 texels high, or a two-dimensional one with a depth of 4,
    // keeps this value.
    native::HRESULT result = native::E_INVALIDARG;
    const std::uint32_t shaderResource = native::D3D11_BIND_SHADER_RESOURCE;
    const std::uint32_t mipLevels = description.mipLevels;
    // The kind decides the dimension: only a one-dimensional texture is made one-dimensional, so a
    // two-dimensional texture or target one texel high stays what it was asked to be.
    if (description.kind == kResourceTexture1D) {
        if (description.height < 2) {
            native::Texture1DDesc11 desc{description.width,
                                         mipLevels,
                                         std::max(1u, description.arraySize),
                                         static_cast<std::uint32_t>(format),
                                         description.usage,
                                         shaderResource,
                                         description.cpuAccess,
                                         0};
            result = device_->CreateTexture1D(&desc, initial, &made);
        }
    } else if (description.depth > 1) {
        if (description.kind == kResourceVolumeTexture) {
            native::Texture3DDesc11 desc{description.width,
                                         description.height,
                                         description.depth,
                                         mipLevels,
                                         static_cast<std::uint32_t>(format),
                                         description.usage,
                                         shaderResource,
                                         description.cpuAccess,
                                         0};
            result = device_->CreateTexture3D(&desc, initial, &made);
        }
    } else if (description.kind == kResourceTexture2D || description.kind == kResourceCubeTexture ||
               description.kind == kResourceRenderTarget || description.kind == kResourceDepthStencil) {
        native::Texture2DDesc11 desc;
        desc.Width = description.width;
        // Zero is read as one for the height, array size and sample count, so a description may
        // leave those fields unset. The width has no such default and was tested above.
        desc.Height = std::max(1u, description.height);
        desc.MipLevels = mipLevels;
        desc.ArraySize = std::max(1u, description.arraySize);
        desc.Format = static_cast<std::uint32_t>(format);
        desc.SampleDesc = {std::max(1u, description.multisampleCount), description.multisampleQuality};
        desc.Usage = description.usage;
        desc.CPUAccessFlags = description.cpuAccess;
        // A depth-stencil gets no shader binding, which is why no shader view is made for it
        // below. A render target gets both bindings, so it can be drawn to and sampled later.
        desc.BindFlags = description.kind == kResourceDepthStencil   ? native::D3D11_BIND_DEPTH_STENCIL
                         : description.kind == kResourceRenderTarget ? shaderResource | native::D3D11_BIND_RENDER_TARGET
                                                                     : shaderResource;
        // The flag alone does not make six faces: the array size is taken from the description as
        // it stands, so the caller has to ask for 6.
        if (description.kind == kResourceCubeTexture) desc.MiscFlags = native::D3D11_RESOURCE_MISC_TEXTURECUBE;
        result = device_->CreateTexture2D(&desc, initial, &made);
    }
    native::ShaderResourceView11* shaderView = nullptr;
    native::RenderTargetView11* targetView = nullptr;
    native::DepthStencilView11* depthView = nullptr;
    bool ok = result == native::S_OK;
    // Each step runs only while ok still holds, so the first failure skips the remaining views and
    // leaves their pointers null. A null view description covers the whole resource in its own
    // format.
    if (ok && description.kind != kResourceDepthStencil)
        ok = device_->CreateShaderResourceView(made, nullptr, &shaderView) == native::S_OK;
    if (ok && description.kind == kResourceRenderTarget)
        ok = device_->CreateRenderTargetView(made, nullptr, &targetView) == native::S_OK;
    if (ok && description.kind == kResourceDepthStencil)
        ok = device_->CreateDepthStencilView(made, nullptr, &depthView) == native::S_OK;
    // Attached before ok is looked at, so that after a failure the wrapper already holds the
    // partial results and deleting it is the whole cleanup.
    texture->Attach(made, shaderView, targetView, depthView);
    if (!ok) {
        delete texture;  // releases whatever was made
        return nullptr;
    }
    texture->SetDescriptions(description, description);
    return texture;
}

// Compiles the effect source at path, creates the native effect from the bytecode and builds its
// input layout. With reportMessages, compiler output appears in a message box, which holds up the
// calling thread until it is dismissed. Null is returned if an entry is missing or a step fails.
Ax::Effect* HxRenderDevice11::CreateEffectFromFile(const char* path, bool reportMessages) {
    const D3DX11CompileFromFileFunction compile = factory_->D3DX().compileFromFile;
    const D3DX11CreateEffectFromMemoryFunction create = factory_->CreateEffectEntry();
    if (device_ == nullptr || compile == nullptr || create == nullptr || path == nullptr) return nullptr;
    auto* effect = new (std::nothrow) HxEffect11(*this, *effects_);
    if (effect == nullptr) return nullptr;
    // The compiler reads macros until it meets a null pair, so the last entry has to stay last.
    const platform::effects::Macro9 defines[] = {{"DIRECT3D_VERSION", "2816"}, {nullptr, nullptr}};
    native::Blob11* data = nullptr;
    native::Blob11* messages = nullptr;
    const native::HRESULT compiled = compile(path, defines, nullptr, "", "fx_5_0", 0xD000, 0, nullptr, &data,
                                             reportMessages ? &messages : nullptr, nullptr);
    // The messages are copied into a string so that their blob can be released at once, ahead of
    // the several exits below. When reporting is off no blob was requested, the text is empty and
    // neither box appears.
    const std::string text = messages != nullptr ? std::string(static_cast<const char*>(messages->GetBufferPointer()),
                                                               messages->GetBufferSize())
                                                 : std::string();
    if (messages) messages->Release();
    if (compiled != native::S_OK || data == nullptr) {
        if (data) data->Release();
        if (reportMessages && !text.empty()) {
            platform::win::MessageBoxA(platform::win::GetActiveWindow(), text.c_str(), "Effect Compilation Error(s)",
                                       platform::win::MB_ICONERROR);
        }
        delete effect;
        return nullptr;
    }
    // Compilation succeeded at this point, so the text holds warnings and the effect is still made
    // once the box is closed.
    if (!text.empty()) {
        platform::win::MessageBoxA(platform::win::GetActiveWindow(), text.c_str(), "Effect Compilation Warning(s)",
                                   platform::win::MB_ICONWARNING);
    }
    platform::effects::Effect11* made = nullptr;
    if (create(data->GetBufferPointer(), data->GetBufferSize(), 0, device_, &made) != native::S_OK || made == nullptr) {
        data->Release();
        delete effect;
        return nullptr;
    }
    // The wrapper takes over both the bytecode and the native effect here, so neither is released
    // in this method after a success, unlike on the failure path above.
    effect->Attach(data, made);
    effect->BuildInputLayout();
    return effect;
}

// Makes an effect from bytecode that is already compiled. The bytes are copied into a blob which
// stays with the effect, so nothing here holds on to the caller's memory afterwards. Unlike
// CreateEffectFromFile it does not call BuildInputLayout, and it reports failure only by returning
// null.
HxEffect11* HxRenderDevice11::CreateEffectFromMemory(const void* data, std::size_t byteCount) {
    const D3DX11CreateEffectFromMemoryFunction create = factory_->CreateEffectEntry();
    const D3D10CreateBlobFunction createBlob = factory_->CreateBlobEntry();
    if (device_ == nullptr || create == nullptr || createBlob == nullptr || data == nullptr) return nullptr;
    native::Blob11* blob = nullptr;
    if (createBlob(byteCount, &blob) != native::S_OK || blob == nullptr) return nullptr;
    std::memcpy(blob->GetBufferPointer(), data, byteCount);
    platform::effects::Effect11* made = nullptr;
    if (create(blob->GetBufferPointer(), byteCount, 0, device_, &made) != native::S_OK || made == nullptr) {
        blob->Release();
        return nullptr;
    }
    auto* effect = new (std::nothrow) HxEffect11(*this, *effects_);
    if (effect == nullptr) {
        // The wrapper is made last, so when it cannot be allocated nobody owns the native effect
        // and the blob, and both are released by hand.
        made->Release();
        blob->Release();
        return nullptr;
    }
    effect->Attach(blob, made);
    return effect;
}

ResultCode HxRenderDevice11::Present() {
    if (swapChain_ == nullptr) return native::DXGI_ERROR_INVALID_CALL;
    return swapChain_->Present(0, 0);  // never waits for the vertical sync
}

// Binds an index buffer whose format follows from its element size: 2 bytes give 16-bit indices, 4
// bytes give 32-bit ones. A null buffer, or one that is not an HxBuffer11, unbinds the current one
// and still answers success.
ResultCode HxRenderDevice11::SetIndexBuffer(std::uint32_t byteOffset, Ax::Buffer* buffer) {
    if (context_ == nullptr) return native::E_FAIL;
    auto* hx = dynamic_cast<HxBuffer11*>(buffer);
    native::DXGI_FORMAT format = native::DXGI_FORMAT_UNKNOWN;
    if (hx != nullptr) {
        const std::uint32_t size = hx->description().elementSize;
        format = size == 4   ? native::DXGI_FORMAT_R32_UINT
                 : size == 2 ? native::DXGI_FORMAT_R16_UINT
                 : size == 1 ? native::DXGI_FORMAT_R8_UINT
                             : native::DXGI_FORMAT_UNKNOWN;
    }
    context_->IASetIndexBuffer(hx ? hx->Native() : nullptr, format, byteOffset);
    return native::S_OK;
}

ResultCode HxRenderDevice11::SetVertexBuffer(std::uint32_t stream, Ax::Buffer* buffer) {
    return SetVertexBuffers(stream, 1, &buffer);
}

ResultCode HxRenderDevice11::SetVertexBuffers(std::uint32_t firstStream, std::uint32_t count,
                                              Ax::Buffer* const* buffers) {
    if (context_ == nullptr) return native::E_FAIL;
    // Direct3D 11 has 32 vertex input slots, so a larger count is cut down; the answer does not
    // tell the caller.
    count = std::min(count, 32u);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Streams are bound one at a time, each with its buffer's element size as stride: first
        // stream 4 and count 3 set slots 4, 5 and 6. A null array or entry unbinds its slot with a
        // stride of 0.
        auto* hx = buffers ? dynamic_cast<HxBuffer11*>(buffers[i]) : nullptr;
        native::Buffer11* native = hx ? hx->Native() : nullptr;
        const std::uint32_t stride = hx ? hx->description().elementSize : 0, offset = 0;
        context_->IASetVertexBuffers(firstStream + i, 1, &native, &stride, &offset);
    }
    return native::S_OK;
}

void HxRenderDevice11::SetPrimitiveTopology(std::int32_t topology) {
    // The number goes to the context without translation, so callers have to pass Direct3D's own
    // topology values.
    if (context_) context_->IASetPrimitiveTopology(static_cast<std::uint32_t>(topology));
}

ResultCode HxRenderDevice11::SetViewport(const DeviceViewport& viewport) {
    if (context_ == nullptr) return native::E_FAIL;
    const native::Viewport11 native{static_cast<float>(viewport.x),
                                    static_cast<float>(viewport.y),
                                    static_cast<float>(viewport.width),
                                    static_cast<float>(viewport.height),
                                    viewport.minDepth,
                                    viewport.maxDepth};
    context_->RSSetViewports(1, &native);
    // viewport_ mirrors what the context was last given, so code that sets a viewport has to
    // update it too, as SetRenderTarget does.
    viewport_ = native;
    return native::S_OK;
}

// Direct3D replaces the colour targets and the depth view together in one call. Both are therefore
// sent each time, even when a setter changed just one slot, or the others would be lost.
void HxRenderDevice11::BindTargets() {
    if (context_ == nullptr) return;
    context_->OMSetRenderTargets(std::min<std::uint32_t>(targetCount_, native::kMaxRenderTargets),
                                 nativeTargets_.data(), nativeDepth_);
}

namespace {
// Null, or a view of another class, gives null, which unbinds the slot. The static_cast relies on
// the texture behind an HxRenderTargetView11 being an HxTexture11.
native::RenderTargetView11* NativeOf(Ax::RenderTargetView* view) {
    auto* hx = dynamic_cast<HxRenderTargetView11*>(view);
    return hx ? static_cast<HxTexture11*>(hx->GetTexture())->TargetView() : nullptr;
}
}  // namespace

bool HxRenderDevice11::SetRenderTargets(std::uint32_t count, Ax::RenderTargetView* const* views) {
    count = std::min(count, kMaxBoundTargets);
    // The loop covers all slots, not just the first count, so a shorter list clears what was there
    // before: a count of 2 sets slots 0 and 1 and empties the rest. A null array empties them all.
    // The viewport is left as it was.
    for (std::uint32_t i = 0; i < kMaxBoundTargets; ++i) {
        targets_[i] = i < count && views ? views[i] : nullptr;
        nativeTargets_[i] = NativeOf(targets_[i]);
    }
    targetCount_ = count;
    BindTargets();
    return true;
}

// Removes stored pointers to a texture that is going away. Engine and native slots are compared
// separately because SetRenderTarget can make them refer to different textures. The texture must
// still have its native views when this runs, or the native slots will not match. Nothing is bound
// again here, and the count stays.
void HxRenderDevice11::ForgetTargetsOf(const HxTexture11& texture) {
    for (std::uint32_t i = 0; i < kMaxBoundTargets; ++i) {
        if (targets_[i] != nullptr && targets_[i]->GetTexture() == &texture) targets_[i] = nullptr;
        if (nativeTargets_[i] != nullptr && nativeTargets_[i] == texture.TargetView()) nativeTargets_[i] = nullptr;
    }
    if (depth_ != nullptr && depth_->GetTexture() == &texture) depth_ = nullptr;
    if (nativeDepth_ != nullptr && nativeDepth_ == texture.DepthView()) nativeDepth_ = nullptr;
    if (backBufferView_ != nullptr && backBufferView_->GetTexture() == &texture) backBufferView_ = nullptr;
}

bool HxRenderDevice11::SetRenderTarget(std::uint32_t index, Ax::RenderTargetView* view) {
    if (index >= kMaxBoundTargets) return false;
    // Only the native view changes: the stored view object and the count stay, so an index at or
    // above the count is stored but not bound.
    nativeTargets_[index] = NativeOf(view);
    BindTargets();
    if (view != nullptr && context_ != nullptr) {
        TextureDescription description;
        // A new target brings a viewport over its full size: a 512 by 256 texture gives 0, 0, 512,
        // 256 with depths 0 to 1. A caller wanting a smaller area has to call SetViewport
        // afterwards. Passing null leaves the viewport alone.
        view->GetTexture()->GetDesc(description, kDescriptionCreated);
        const native::Viewport11 viewport{
            0, 0, static_cast<float>(description.width), static_cast<float>(description.height), 0.0f, 1.0f};
        context_->RSSetViewports(1, &viewport);
        viewport_ = viewport;
    }
    return true;
}

// Null removes the depth view while the colour targets stay bound. Unlike SetRenderTarget, this
// never touches the viewport.
bool HxRenderDevice11::SetDepthStencilView(Ax::DepthStencilView* view) {
    depth_ = view;
    auto* hx = dynamic_cast<HxDepthStencilView11*>(view);
    nativeDepth_ = hx ? static_cast<HxTexture11*>(hx->GetTexture())->DepthView() : nullptr;
    BindTargets();
    return true;
}

// Returns the device's own array, not a copy, so its content changes with later target calls. It
// holds what SetRenderTargets stored; a view put in place by SetRenderTarget does not show up
// here.
Ax::RenderTargetView* const* HxRenderDevice11::GetRenderTargets(std::uint32_t* count) {
    if (count) *count = targetCount_;
    return targets_.data();
}

Ax::DepthStencilView* HxRenderDevice11::GetDepthStencilView() { return depth_; }

void HxRenderDevice11::Draw(std::uint32_t vertexCount, std::uint32_t firstVertex) {
    if (context_) context_->Draw(vertexCount, firstVertex);
}

// Direct3D takes the vertex count from what stream output last wrote to the buffer bound at stream
// 0, so no count is passed.
void HxRenderDevice11::DrawAuto() {
    if (context_) context_->DrawAuto();
}

ResultCode HxRenderDevice11::DrawIndexed(const DrawIndexedRecord& record) {
    // In whatever topology is set: this back-end does not set a triangle list itself.
    if (context_) context_->DrawIndexed(record.indexCount, record.firstIndex, record.baseVertex);
    // Success is reported even when there is no context and nothing was drawn.
    return native::S_OK;
}

void HxRenderDevice11::DrawInstanced(const DrawInstancedRecord& record) {
    if (context_)
        context_->DrawInstanced(record.verticesPerInstance, record.instanceCount, record.firstVertex,
                                record.firstInstance);
}

// The base vertex is added to each index before the vertex is fetched: index 5 with a base of 100
// reads vertex 105. Several meshes can thus share one vertex buffer without rewriting their
// indices.
void HxRenderDevice11::DrawIndexedInstanced(const DrawIndexedInstancedRecord& record) {
    if (context_)
        context_->DrawIndexedInstanced(record.indicesPerInstance, record.instanceCount, record.firstIndex,
                                       record.baseVertex, record.firstInstance);
}

}  // namespace orv::render::d3d11
