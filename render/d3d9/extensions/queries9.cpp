/*
 * Creates native queries and wraps them for the engine. The factory maps a kind to a native type
 * and hands the new native object to a Query9, which owns it until destruction. A caller then
 * brackets its work with Begin and End and polls GetData until it stops answering pending.
 */
#include "render/d3d9/extensions/queries9.h"

#include "render/d3d9/native/native_state.h"

namespace orv::render::d3d9::Kxi {
namespace {

namespace d9 = platform::d3d9;

// The native query type of a kind; 0 for a kind that is not supported.
d9::D3DQUERYTYPE NativeTypeOf(std::int32_t kind) {
    if (kind == kQueryEvent) return d9::D3DQUERYTYPE_EVENT;
    if (kind == kQueryOcclusion) return d9::D3DQUERYTYPE_OCCLUSION;
    return 0;
}

}  // namespace

// Gives back the reference that Create took over; the pointer is not null because Create refuses a
// null one.
Query9::~Query9() { native_->Release(); }

bool Query9::Begin() { return d9::Succeeded(native_->Issue(d9::D3DISSUE_BEGIN)); }

void Query9::End() { native_->Issue(d9::D3DISSUE_END); }

std::int32_t Query9::GetDataInt() { return 0; }

std::int32_t Query9::GetData(void* destination, std::uint32_t byteCount, bool flush) {
    // The flush flag makes the driver submit its queued commands; polling without it may wait on
    // work not yet sent.
    const d9::HRESULT result = native_->GetData(destination, byteCount, flush ? d9::D3DGETDATA_FLUSH : 0);
    if (result == d9::S_OK) return kQueryDataReady;
    if (result == d9::S_FALSE) return kQueryDataPending;
    return kQueryDataFailed;
}

bool QueryFactory9::IsSupported(std::int32_t kind) {
    d9::Device9* device = Native().device;
    const d9::D3DQUERYTYPE type = NativeTypeOf(kind);
    // With a null output pointer CreateQuery only tells whether the type is supported, so there is
    // nothing to release.
    return device && type != 0 && device->CreateQuery(type, nullptr) == d9::D3D_OK;
}

Axe::Query* QueryFactory9::Create(std::int32_t kind) {
    d9::Device9* device = Native().device;
    const d9::D3DQUERYTYPE type = NativeTypeOf(kind);
    if (device == nullptr || type == 0) return nullptr;
    d9::Query9* native = nullptr;
    if (d9::Failed(device->CreateQuery(type, &native)) || native == nullptr) return nullptr;
    return new Query9(native);
}

}  // namespace orv::render::d3d9::Kxi
