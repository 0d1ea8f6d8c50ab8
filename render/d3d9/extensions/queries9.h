#pragma once
// The query extension on Direct3D 9: kind 3 is the native event query, kind 4 the native occlusion
// query; no other kind is supported.
#include "render/d3d9/native/native_headers.h"
#include "render/interfaces/queries.h"

namespace orv::render::d3d9::Kxi {

class Query9 final : public Axe::Query {
 public:
    explicit Query9(platform::d3d9::Query9* native) : native_(native) {}
    Query9(const Query9&) = delete;
    Query9& operator=(const Query9&) = delete;
    ~Query9() override;

    bool Begin() override;
    void End() override;
    std::int32_t GetDataInt() override;
    // kQueryDataReady when the native query answers, kQueryDataPending while it is not done yet,
    // kQueryDataFailed on any error (a lost device among them).
    std::int32_t GetData(void* destination, std::uint32_t byteCount, bool flush) override;

 private:
    platform::d3d9::Query9* native_;
};

class QueryFactory9 final : public Axe::QueryFactory {
 public:
    bool IsSupported(std::int32_t kind) override;
    Axe::Query* Create(std::int32_t kind) override;
};

}  // namespace orv::render::d3d9::Kxi
