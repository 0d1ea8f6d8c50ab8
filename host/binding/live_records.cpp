#include "host/binding/live_records.h"

#include <mutex>
#include <unordered_set>

namespace orv::host {
namespace {

// User-space addresses on x86-64 use at most 47 bits, and tags fit in 8, so one 64-bit key holds
// both without collisions.
std::uint64_t Key(std::uintptr_t record, HandleType type) {
    return (static_cast<std::uint64_t>(record) << 8) | static_cast<std::uint8_t>(type);
}

struct Registry {
    std::mutex mutex;
    std::unordered_set<std::uint64_t> live;
};

Registry& TheRegistry() {
    // Never destroyed: records with static storage may unregister during exit.
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

void RegisterLiveRecord(std::uintptr_t record, HandleType type) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.insert(Key(record, type));
}

void UnregisterLiveRecord(std::uintptr_t record, HandleType type) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.erase(Key(record, type));
}

bool IsLiveRecord(std::uintptr_t record, HandleType type) {
    if (record == 0 || type == HandleType::None) return false;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.live.count(Key(record, type)) != 0;
}

std::size_t LiveRecordCount() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.live.size();
}

}  // namespace orv::host
