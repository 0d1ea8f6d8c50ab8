#pragma once
// Queries: EVENT (is everything issued before Issue(END) finished?) and OCCLUSION (how many
// samples passed between Issue(BEGIN) and Issue(END)).
#include <memory>

#include "platform/d3d9/objects/unknown9.h"
#include "platform/d3d9/types/device_records.h"
#include "platform/d3d9/types/result_codes.h"
#include "platform/gfx/queries.h"

namespace orv::platform::d3d9 {

class Query9 final : public DeviceChild9 {
 public:
    Query9(Device9* device, D3DQUERYTYPE type, std::unique_ptr<gfx::OcclusionQuery> occlusion,
           std::unique_ptr<gfx::EventQuery> event);

    D3DQUERYTYPE GetType() const { return type_; }
    std::uint32_t GetDataSize() const { return 4; }  // a BOOL (event) or a DWORD count (occlusion)
    // D3DISSUE_BEGIN (occlusion only) or D3DISSUE_END.
    HRESULT Issue(std::uint32_t flags);
    // S_OK with the answer in *data (when given and `size` holds it), S_FALSE while it is not there,
    // D3DERR_DEVICELOST while the device is lost, D3DERR_INVALIDCALL for a query never issued.
    HRESULT GetData(void* data, std::uint32_t size, std::uint32_t flags);

 private:
    friend class Device9;
    ~Query9() override = default;
    void Orphan() override;

    D3DQUERYTYPE type_;
    std::unique_ptr<gfx::OcclusionQuery> occlusion_;
    std::unique_ptr<gfx::EventQuery> event_;
    // Puts the query back to never issued (Reset).
    void ForgetIssues();

    bool begun_ = false;           // between Issue(BEGIN) and Issue(END)
    bool counting_ = false;        // the OpenGL query counts (not begun while the device was lost)
    bool issued_ = false;          // Issue(END) came
    bool issuedCounting_ = false;  // ... and ended a count
    int notReadyPolls_ = 0;        // test hook: polls still to answer S_FALSE
};

}  // namespace orv::platform::d3d9
