/*
 * Maps the engine's query kinds to Direct3D 11 ones and runs the resulting queries on a shared
 * device and context. The factory creates the native query and wraps it; the wrapper owns that
 * query and sends its calls through the context the factory holds at that moment. Wrappers keep a
 * plain reference to their factory, which therefore has to outlive them and deletes those still
 * listed when it goes.
 */
#include "render/d3d11/queries11.h"

#include <cstring>

#include "render/d3d11/render_factory11.h"
#include "render/interfaces/descriptions.h"

namespace orv::render::d3d11 {
namespace {

// The engine's query kinds (0 to 14) as Direct3D 11 kinds; -1 for the unsupported ones.
std::int32_t NativeKind(std::int32_t kind) {
    switch (kind) {
        case 3:
            return static_cast<std::int32_t>(native::D3D11_QUERY_EVENT);
        case 4:
            return static_cast<std::int32_t>(native::D3D11_QUERY_OCCLUSION);
        case 5:
            return static_cast<std::int32_t>(native::D3D11_QUERY_TIMESTAMP);
        case 6:
            return static_cast<std::int32_t>(native::D3D11_QUERY_TIMESTAMP_DISJOINT);
        case 8:
            return static_cast<std::int32_t>(native::D3D11_QUERY_PIPELINE_STATISTICS);
        default:
            return -1;
    }
}

}  // namespace

HxQuery11::HxQuery11(HxQueryFactory11& factory, native::Query11* query)
    : Ax::Fund<HxQuery11>(factory.queries()), factory_(factory), query_(query) {}

HxQuery11::~HxQuery11() { query_->Release(); }

bool HxQuery11::Begin() {
    factory_.Context()->Begin(query_);
    return true;
}

void HxQuery11::End() { factory_.Context()->End(query_); }

std::int32_t HxQuery11::GetDataInt() {
    factory_.Context()->GetData(query_, nullptr, 0, 0);
    return 0;
}

std::int32_t HxQuery11::GetData(void* destination, std::uint32_t byteCount, bool flush) {
    std::uint8_t answer[8] = {};
    // The size is capped by the caller's room, the query's own size and the 8-byte buffer: a
    // caller offering 4 bytes for an 8-byte result asks for and receives 4.
    const std::uint32_t size = std::min<std::uint32_t>(byteCount, std::min<std::uint32_t>(8, query_->GetDataSize()));
    const native::HRESULT result =
        factory_.Context()->GetData(query_, answer, size, flush ? 0 : native::D3D11_ASYNC_GETDATA_DONOTFLUSH);
    if (native::Failed(result)) return kQueryDataFailed;
    // S_FALSE is a success code, so the failure test lets it through; it needs its own test before
    // the copy, or unfinished data would be reported as ready.
    if (result == native::S_FALSE) return kQueryDataPending;
    if (destination != nullptr) std::memcpy(destination, answer, size);
    return kQueryDataReady;
}

HxQueryFactory11::HxQueryFactory11(HxRenderFactory11& owner, native::Device11* device, native::DeviceContext11* context)
    : owner_(owner) {
    Use(device, context);
}

HxQueryFactory11::~HxQueryFactory11() {
    queries_.DeleteAll();
    owner_.QueryFactoryGone();
    if (context_) context_->Release();
    if (device_) device_->Release();
}

void HxQueryFactory11::Use(native::Device11* device, native::DeviceContext11* context) {
    // The new references are taken before the old ones are dropped, so being handed the same
    // device again cannot release its last reference in between.
    if (device) device->AddRef();
    if (context) context->AddRef();
    if (device_) device_->Release();
    if (context_) context_->Release();
    device_ = device;
    context_ = context;
}

bool HxQueryFactory11::IsSupported(std::int32_t kind) { return NativeKind(kind) >= 0; }

Axe::Query* HxQueryFactory11::Create(std::int32_t kind) {
    const std::int32_t nativeKind = NativeKind(kind);
    if (nativeKind < 0 || device_ == nullptr) return nullptr;
    const native::QueryDesc11 desc{static_cast<std::uint32_t>(nativeKind), 0};
    native::Query11* query = nullptr;
    if (device_->CreateQuery(&desc, &query) != native::S_OK) return nullptr;
    // The reference returned by CreateQuery passes to the wrapper, whose destructor releases it.
    return new HxQuery11(*this, query);
}

}  // namespace orv::render::d3d11
