#pragma once
// The query extension: a factory of GPU queries (event and occlusion queries).
#include <cstdint>

#include "render/interfaces/descriptions.h"
#include "render/interfaces/extensions.h"

namespace orv::render::Axe {

class Query {
 public:
    virtual ~Query();
    virtual bool Begin() = 0;  // true when issued
    virtual void End() = 0;
    virtual std::int32_t GetDataInt() = 0;
    // Copies the result into destination (an occlusion query yields a 32-bit sample count):
    // kQueryDataReady, kQueryDataPending (destination unchanged) or kQueryDataFailed.
    virtual std::int32_t GetData(void* destination, std::uint32_t byteCount, bool flush) = 0;
};

class QueryFactory {
 public:
    static constexpr std::int32_t kExtensionId = kExtensionQueryFactory;
    virtual ~QueryFactory();
    virtual bool IsSupported(std::int32_t kind) = 0;  // kQueryEvent, kQueryOcclusion, ...
    virtual Query* Create(std::int32_t kind) = 0;     // the caller owns the query; null when unsupported
};

}  // namespace orv::render::Axe
