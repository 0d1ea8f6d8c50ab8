#pragma once
// A handle is the address of the record it stands for, passed as a pointer-sized integer. These
// are the only conversions between the two; a handle is converted only after the live-record
// registry (or the command's own rule) accepted it.
#include <cstdint>

namespace orv {

template <typename Record>
Record* FromHandle(std::uintptr_t handle) {
    return reinterpret_cast<Record*>(handle);
}

inline std::uintptr_t ToHandle(const void* record) { return reinterpret_cast<std::uintptr_t>(record); }

}  // namespace orv
