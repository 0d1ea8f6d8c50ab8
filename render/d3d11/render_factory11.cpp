/*
 * Loads the six Direct3D libraries by name, enumerates adapters and outputs through DXGI, and
 * makes the one native device and context that the factory's devices share. Initialize comes
 * first, then SelectAdapter, which SelectOutput, GetDisplayModes and EnsureSharedDevice depend on.
 * The selected adapter and output are borrowed from the tables that Initialize fills, so
 * ReleaseAdapters clears both together. Shutdown empties the tables and the device list but keeps
 * the DXGI factory object for a later Initialize.
 */
#include "render/d3d11/render_factory11.h"

#include "platform/dll/library.h"
#include "platform/win/messages/message_box.h"
#include "render/d3d11/native_exports11.h"
#include "render/d3d11/queries11.h"
#include "render/d3d11/render_device11.h"
#include "render/interfaces/engine_format.h"
#include "render/interfaces/extensions.h"

namespace orv::render::d3d11 {
namespace {

namespace dll = platform::dll;

struct LibraryEntries {
    const char* library;
    std::vector<const char*> entries;
};

// The libraries in loading order with every entry that must resolve.
const std::array<LibraryEntries, 6>& Libraries() {
    // The place of a row is its index in libraries_. LoadLibraries, UnloadLibraries and
    // kEffectsLibrary use these numbers directly, so moving a row means changing them too.
    static const std::array<LibraryEntries, 6> kLibraries = {{
        {"dxgi.dll", {kCreateDXGIFactory.name}},
        {"d3d11.dll", {kD3D11CreateDevice.name, kD3D11CreateDeviceAndSwapChain.name}},
        {"d3d10.dll", {kD3D10CreateBlob.name}},
        {"d3dx11_42.dll",
         {kD3DX11CompileFromFileA.name, kD3DX11GetImageInfoFromFileA.name, kD3DX11CreateTextureFromFileA.name,
          kD3DX11LoadTextureFromTexture.name, kD3DX11FilterTexture.name}},
        {"Effects11.dll", {kD3DX11CreateEffectFromMemory.name}},
        {"D3DCompiler_42.dll", {kD3DGetInputSignatureBlob.name, kD3DReflect.name}},
    }};
    return kLibraries;
}

constexpr std::size_t kEffectsLibrary = 4;

// Function is deduced from both the declaration and the destination, so storing an entry in a
// pointer of another type does not compile.
template <class Function>
void Resolve(dll::HMODULE module, dll::TypedExport<Function> declaration, Function& out) {
    out = dll::GetProcAddress(module, declaration);
}

}  // namespace

HxRenderFactory11::~HxRenderFactory11() {
    Shutdown();
    devices_.DeleteAll();
    if (sharedContext_) sharedContext_->Release();
    if (sharedDevice_) sharedDevice_->Release();
    // Shutdown leaves dxgi.dll loaded, so the code behind this Release is still present; the next
    // call unloads it.
    if (dxgiFactory_) dxgiFactory_->Release();
    UnloadLibraries(true);
}

bool HxRenderFactory11::LoadLibraries() {
    RegisterD3D11Modules();
    for (std::size_t i = 0; i < Libraries().size(); ++i) {
        const LibraryEntries& library = Libraries()[i];
        // After a Shutdown the slots of dxgi.dll, Effects11.dll and D3DCompiler_42.dll are still
        // filled. Loading only the empty slots keeps one load per library, which the single
        // FreeLibrary in UnloadLibraries balances.
        if (libraries_[i] == nullptr) libraries_[i] = dll::LoadLibrary(library.library);
        // Once false this stays false, so GetProcAddress is not called with a null module, and one
        // missing entry counts the same as a missing library.
        bool resolved = libraries_[i] != nullptr;
        for (const char* entry : library.entries)
            resolved = resolved && dll::GetProcAddress(libraries_[i], entry) != nullptr;
        if (!resolved) {
            // The effect framework is the one library whose absence is told to the user.
            if (i == kEffectsLibrary)
                platform::win::MessageBoxA(nullptr, "The file Effects11.dll is required.", "Error",
                                           platform::win::MB_ICONERROR);
            UnloadLibraries(true);
            return false;
        }
    }
    // Reached only when all six libraries have passed the check, so no pointer below is set from a
    // partly loaded set.
    Resolve(libraries_[0], kCreateDXGIFactory, createDXGIFactory_);
    Resolve(libraries_[1], kD3D11CreateDevice, createDevice_);
    Resolve(libraries_[2], kD3D10CreateBlob, createBlob_);
    Resolve(libraries_[3], kD3DX11CompileFromFileA, d3dx_.compileFromFile);
    Resolve(libraries_[3], kD3DX11GetImageInfoFromFileA, d3dx_.getImageInfo);
    Resolve(libraries_[3], kD3DX11CreateTextureFromFileA, d3dx_.createTexture);
    Resolve(libraries_[3], kD3DX11LoadTextureFromTexture, d3dx_.loadTexture);
    Resolve(libraries_[3], kD3DX11FilterTexture, d3dx_.filterTexture);
    Resolve(libraries_[kEffectsLibrary], kD3DX11CreateEffectFromMemory, createEffectFromMemory_);
    return true;
}

void HxRenderFactory11::UnloadLibraries(bool all) {
    // Shutdown unloads the Direct3D 11, Direct3D 10 and D3DX 11 libraries; the factory's end
    // unloads the rest too, so that no load outlives the factory.
    for (std::size_t i = 0; i < libraries_.size(); ++i) {
        const bool shutdownLibrary = i == 1 || i == 2 || i == 3;
        if (libraries_[i] == nullptr || (!all && !shutdownLibrary)) continue;
        dll::FreeLibrary(libraries_[i]);
        libraries_[i] = nullptr;
    }
    // Initialize reads createDevice_ as its sign that the libraries are loaded, so it must not
    // outlast d3d11.dll.
    if (all || libraries_[1] == nullptr) createDevice_ = nullptr;
    if (all) createDXGIFactory_ = nullptr;
    if (all) createEffectFromMemory_ = nullptr;
    // These entries come from libraries 2 and 3, which go whatever the value of all, so they are
    // cleared without a condition.
    createBlob_ = nullptr;
    d3dx_ = {};
}

bool HxRenderFactory11::Initialize() {
    // A repeated call does nothing. After a Shutdown both values are reset and the whole start
    // runs again; it also runs again if no adapter was found before.
    if (adapterCount_ > 0 && createDevice_ != nullptr) return true;
    if (!LoadLibraries()) return false;
    if (dxgiFactory_ == nullptr && createDXGIFactory_(native::kIDXGIFactory, &dxgiFactory_) != native::S_OK) {
        Shutdown();
        return false;
    }
    // The enumeration below writes over the slots, so a reference still held in one would be lost.
    // This also drops the selection, and the caller must select an adapter again.
    ReleaseAdapters();
    for (std::uint32_t a = 0; a < kMaxAdapters11; ++a) {
        // DXGI marks the end of the list with NOT_FOUND. Another failure leaves a null slot that
        // is skipped, so adapterCount_ is the last filled index plus one: with adapters at 0 and 2
        // it is 3, and SelectAdapter refuses index 1.
        if (dxgiFactory_->EnumAdapters(a, &adapters_[a]) == native::DXGI_ERROR_NOT_FOUND) break;
        if (adapters_[a] == nullptr) continue;
        std::uint32_t o = 0;
        // The index that ends the loop is the count: with two outputs, index 2 answers NOT_FOUND
        // and o stays 2. With eight or more it stops at 8.
        for (; o < kMaxOutputs11; ++o)
            if (adapters_[a]->EnumOutputs(o, &outputs_[a][o]) == native::DXGI_ERROR_NOT_FOUND) break;
        outputCounts_[a] = o;
        adapterCount_ = a + 1;
    }
    return true;
}

void HxRenderFactory11::ReleaseAdapters() {
    for (std::uint32_t a = 0; a < kMaxAdapters11; ++a) {
        for (native::DXGIOutput*& output : outputs_[a]) {
            if (output) output->Release();
            output = nullptr;
        }
        if (adapters_[a]) adapters_[a]->Release();
        adapters_[a] = nullptr;
        outputCounts_[a] = 0;
    }
    adapterCount_ = 0;
    // These two hold no reference of their own, so they would dangle once the tables are released.
    selectedAdapter_ = nullptr;
    selectedOutput_ = nullptr;
}

void HxRenderFactory11::Shutdown() {
    delete queryFactory_;
    queryFactory_ = nullptr;
    // Devices go while the libraries are still loaded, because deleting them releases native
    // objects whose code is in those libraries.
    devices_.DeleteAll();
    ReleaseAdapters();
    modes_.clear();
    UnloadLibraries(false);
}

bool HxRenderFactory11::HasExtension(std::int32_t id) { return id == kExtensionQueryFactory; }

void* HxRenderFactory11::GetExtension(std::int32_t id) {
    // The extension is announced by HasExtension from the start, but null is returned until
    // EnsureSharedDevice has succeeded.
    if (id != kExtensionQueryFactory || sharedDevice_ == nullptr) return nullptr;
    if (queryFactory_ == nullptr) queryFactory_ = new HxQueryFactory11(*this, sharedDevice_, sharedContext_);
    queryFactory_->Use(sharedDevice_, sharedContext_);
    // The cast to the interface comes before the conversion to void*, since a base class can lie
    // at another address than the whole object and the void* carries no type to correct it.
    return static_cast<Axe::QueryFactory*>(queryFactory_);
}

Ax::RenderDevice* HxRenderFactory11::CreateDevice() { return new HxRenderDevice11(*this); }

std::int32_t HxRenderFactory11::ToNativeFormat(std::int32_t engineFormat) { return EngineFormatToDxgi(engineFormat); }

const char* HxRenderFactory11::GetApiName() { return "Direct3D"; }

float HxRenderFactory11::GetApiVersion() { return 11.0f; }

std::uint32_t HxRenderFactory11::GetAdapterCount() { return adapterCount_; }

bool HxRenderFactory11::SelectAdapter(std::uint32_t index) {
    if (index >= adapterCount_) return false;
    selectedAdapterIndex_ = index;
    selectedAdapter_ = adapters_[index];
    if (selectedAdapter_ == nullptr) return false;
    // The first output is the default, so SelectOutput is needed only for another one. An adapter
    // without outputs leaves null here.
    selectedOutput_ = outputCounts_[index] > 0 ? outputs_[index][0] : nullptr;
    return true;
}

const char* HxRenderFactory11::GetAdapterName() {
    if (selectedAdapter_ == nullptr) return "<InvalidAdapter>";
    native::AdapterDesc11 desc;
    if (selectedAdapter_->GetDesc(&desc) != native::S_OK) return "<RandomError>";
    // UTF-16 to the single-byte code page: what it cannot show becomes "?".
    adapterName_.clear();
    // Each 16-bit unit is handled alone, so a character stored as a surrogate pair becomes two
    // question marks. The result is cut at 128 characters.
    for (std::size_t i = 0;
         i < std::size(desc.Description) && desc.Description[i] != u'\0' && adapterName_.size() < 128; ++i)
        adapterName_.push_back(desc.Description[i] < 0x80 ? static_cast<char>(desc.Description[i]) : '?');
    // The pointer belongs to adapterName_ and holds only until the next call.
    return adapterName_.c_str();
}

std::uint32_t HxRenderFactory11::GetOutputCount() {
    return selectedAdapter_ != nullptr ? outputCounts_[selectedAdapterIndex_] : 0;
}

bool HxRenderFactory11::SelectOutput(std::uint32_t index) {
    if (selectedAdapter_ == nullptr || index >= outputCounts_[selectedAdapterIndex_]) return false;
    selectedOutput_ = outputs_[selectedAdapterIndex_][index];
    return true;
}

// The returned reference is to modes_, which the next call refills and Shutdown empties; copy the
// entries to keep them.
const std::vector<DisplayModeEntry>& HxRenderFactory11::GetDisplayModes() {
    if (selectedOutput_ == nullptr) return modes_;
    modes_.clear();
    struct Listed {
        native::DXGI_FORMAT format;
        std::int32_t engine;
    };
    constexpr Listed kFormats[] = {{native::DXGI_FORMAT_R10G10B10A2_UNORM, kFormatA2R10G10B10},
                                   {native::DXGI_FORMAT_R8G8B8A8_UNORM, kFormatA8R8G8B8},
                                   {native::DXGI_FORMAT_B5G6R5_UNORM, kFormatB5G6R5}};
    for (const Listed& listed : kFormats) {
        std::uint32_t count = 0;
        // With a null array DXGI only reports how many modes there are; the second call below
        // fills the array.
        if (selectedOutput_->GetDisplayModeList(listed.format, native::DXGI_ENUM_MODES_INTERLACED, &count, nullptr) !=
            native::S_OK)
            continue;
        // The limit covers all three formats together. modes_ never grows past it, so the
        // subtraction cannot wrap.
        count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(kMaxDisplayModes11 - modes_.size()));
        std::vector<native::ModeDesc11> modes(count);
        // Zero must stop here: the data pointer of an empty vector may be null, which DXGI would
        // take as another question for the count.
        if (count == 0 || native::Failed(selectedOutput_->GetDisplayModeList(
                              listed.format, native::DXGI_ENUM_MODES_INTERLACED, &count, modes.data())))
            continue;
        for (std::uint32_t i = 0; i < count; ++i) {
            const native::ModeDesc11& mode = modes[i];
            // Whole hertz, rounded down: 60000/1001 gives 59. A zero denominator gives 0 instead
            // of a division by zero.
            const std::uint32_t rate =
                mode.RefreshRate.Denominator == 0 ? 0 : mode.RefreshRate.Numerator / mode.RefreshRate.Denominator;
            modes_.push_back({mode.Width, mode.Height, rate, listed.engine});
        }
    }
    return modes_;
}

bool HxRenderFactory11::EnsureSharedDevice() {
    // Once made, the device stays the shared one, and a later SelectAdapter does not move it to
    // another adapter.
    if (sharedDevice_ != nullptr) return true;
    if (createDevice_ == nullptr || selectedAdapter_ == nullptr) return false;
    // Direct3D 11 requires the UNKNOWN driver type when an adapter is passed and rejects the call
    // otherwise. The null feature level list asks for the runtime's default levels, and the level
    // obtained goes to featureLevel_.
    if (createDevice_(selectedAdapter_, native::D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0,
                      native::D3D11_SDK_VERSION, &sharedDevice_, &featureLevel_, &sharedContext_) != native::S_OK)
        return false;
    sharedCreated_ = true;
    return true;
}

}  // namespace orv::render::d3d11
