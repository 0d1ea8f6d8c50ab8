#pragma once
// The query extension of the Direct3D 11 back-end: a factory of queries on the shared device and
// context (one reference on each), and the queries, listed on their factory until deleted.
// Supported kinds: 3 event, 4 occlusion, 5 timestamp, 6 timestamp-disjoint, 8 pipeline statistics.
#include <cstdint>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "render/interfaces/fund.h"
#include "render/interfaces/queries.h"

namespace orv::render::d3d11 {

namespace native = platform::d3d11;
class HxRenderFactory11;
class HxQueryFactory11;

class HxQuery11 final : public Axe::Query, public Ax::Fund<HxQuery11> {
 public:
    // Takes over one reference on `query`.
    HxQuery11(HxQueryFactory11& factory, native::Query11* query);
    ~HxQuery11() override;
    bool Begin() override;
    void End() override;
    std::int32_t GetDataInt() override;
    std::int32_t GetData(void* destination, std::uint32_t byteCount, bool flush) override;

 private:
    HxQueryFactory11& factory_;
    native::Query11* query_;
};

class HxQueryFactory11 final : public Axe::QueryFactory {
 public:
    HxQueryFactory11(HxRenderFactory11& owner, native::Device11* device, native::DeviceContext11* context);
    ~HxQueryFactory11() override;
    bool IsSupported(std::int32_t kind) override;
    Axe::Query* Create(std::int32_t kind) override;
    // The render factory hands over its current shared device and context on every request.
    void Use(native::Device11* device, native::DeviceContext11* context);
    Ax::FundList<HxQuery11>& queries() { return queries_; }
    native::DeviceContext11* Context() const { return context_; }

 private:
    HxRenderFactory11& owner_;
    native::Device11* device_ = nullptr;
    native::DeviceContext11* context_ = nullptr;
    Ax::FundList<HxQuery11> queries_;
};

}  // namespace orv::render::d3d11
