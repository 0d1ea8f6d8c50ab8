/*
 * Runs event and occlusion queries as a small state machine over the gfx query objects. An
 * occlusion query goes through BEGIN, END and then GetData; an event has only END and GetData.
 * While the device is lost Issue still succeeds and the flags advance, but no gfx query is
 * started, so issuedCounting_ records whether GetData has a real count to fetch.
 */
#include "platform/d3d9/objects/query9.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/device9.h"

namespace orv::platform::d3d9 {

Query9::Query9(Device9* device, D3DQUERYTYPE type, std::unique_ptr<gfx::OcclusionQuery> occlusion,
               std::unique_ptr<gfx::EventQuery> event)
    : DeviceChild9(device, ObjectKind::kQuery, kNoPool),
      type_(type),
      occlusion_(std::move(occlusion)),
      event_(std::move(event)) {}

// Issue and GetData return early on a null device(), before they reach either of these pointers.
void Query9::Orphan() {
    occlusion_.reset();
    event_.reset();
}

HRESULT Query9::Issue(std::uint32_t flags) {
    // Compared for equality, so BEGIN and END combined in one call are refused.
    if (device() == nullptr || (flags != D3DISSUE_BEGIN && flags != D3DISSUE_END)) return D3DERR_INVALIDCALL;
    const bool lost = device()->lost();
    if (type_ == D3DQUERYTYPE_EVENT) {
        if (flags == D3DISSUE_BEGIN) return D3DERR_INVALIDCALL;  // an event has only an end
        if (!lost && !event_->Issue()) return D3DERR_INVALIDCALL;
        issued_ = true;
        notReadyPolls_ = device()->queryNotReadyPolls();
        return D3D_OK;
    }
    if (flags == D3DISSUE_BEGIN) {
        // Beginning again restarts the count.
        if (begun_ && counting_) occlusion_->End();
        // On a lost device the short circuit skips Begin and leaves counting_ false, yet begun_ is
        // still set below, so the matching END succeeds.
        counting_ = !lost && occlusion_->Begin();
        if (!lost && !counting_) return D3DERR_INVALIDCALL;  // another occlusion query is counting
        begun_ = true;
        issued_ = false;
        return D3D_OK;
    }
    if (!begun_) return D3DERR_INVALIDCALL;
    if (counting_) occlusion_->End();
    // Has to be saved before the next line clears counting_.
    issuedCounting_ = counting_;
    begun_ = counting_ = false;
    issued_ = true;
    notReadyPolls_ = device()->queryNotReadyPolls();
    return D3D_OK;
}

HRESULT Query9::GetData(void* data, std::uint32_t size, std::uint32_t flags) {
    // A size of 0 is allowed even with a data pointer: the call then only polls and copies
    // nothing. A size of 2 is refused.
    if (device() == nullptr || (data != nullptr && size < GetDataSize() && size != 0)) return D3DERR_INVALIDCALL;
    if (device()->lost()) return D3DERR_DEVICELOST;
    if (!issued_ || begun_) return D3DERR_INVALIDCALL;
    // With the counter at 2, two calls answer S_FALSE and the third asks the real query.
    if (notReadyPolls_ > 0) {
        --notReadyPolls_;
        return S_FALSE;
    }
    const bool flush = (flags & D3DGETDATA_FLUSH) != 0;
    // Remains 0 for an occlusion query whose count was never started because the device was lost.
    std::uint32_t answer = 0;
    if (type_ == D3DQUERYTYPE_EVENT) {
        switch (event_->Poll(flush)) {
            case gfx::QueryStatus::kReady:
                answer = 1;  // TRUE
                break;
            case gfx::QueryStatus::kNotReady:
                return S_FALSE;
            case gfx::QueryStatus::kFailed:
                answer = 1;  // issued while the device was lost: nothing to wait for
                break;
        }
    } else if (issuedCounting_) {
        std::uint64_t samples = 0;
        switch (occlusion_->Result(flush, &samples)) {
            case gfx::QueryStatus::kReady:
                // Larger counts stick at the maximum; a plain cast would turn 0x100000000 samples
                // into 0.
                answer = static_cast<std::uint32_t>(std::min<std::uint64_t>(samples, 0xFFFFFFFFu));
                break;
            case gfx::QueryStatus::kNotReady:
                return S_FALSE;
            case gfx::QueryStatus::kFailed:
                return D3DERR_INVALIDCALL;
        }
    }
    if (data != nullptr && size != 0) std::memcpy(data, &answer, sizeof answer);
    return S_OK;
}

void Query9::ForgetIssues() {
    // The running count is ended first, since once counting_ is cleared nothing records that it is
    // open.
    if (counting_) occlusion_->End();
    begun_ = counting_ = issued_ = issuedCounting_ = false;
    notReadyPolls_ = 0;
}

}  // namespace orv::platform::d3d9
