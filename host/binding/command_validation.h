#pragma once
#include <atomic>
#include <cstdint>

#include "host/binding/handle_type.h"
#include "host/binding/live_records.h"

// What the validating entries use: the name of the running command, the type of the handle that
// failed a strict check, and the four checks, which the generated entries run inline. Strict and
// quiet entries are separate functions in separate tables (the binder picks the table by the bind
// flags), so no check is chosen at run time.
namespace orv::host {

// A process-wide name cell. Commands run one at a time, but a fault report on one thread may read a
// cell while another thread's validating entry writes it: the cell is a relaxed atomic, so each
// read and write is still one plain move, and a report reads a whole pointer.
class NameCell {
 public:
    constexpr NameCell() = default;
    NameCell(const NameCell&) = delete;
    NameCell& operator=(const char* name) {
        name_.store(name, std::memory_order_relaxed);
        return *this;
    }
    operator const char*() const { return name_.load(std::memory_order_relaxed); }

 private:
    std::atomic<const char*> name_{nullptr};
};

// The running command's name while a validating entry runs it, else null. Read by fault reports.
extern NameCell CurrentCommandName;
// The type name of the handle that a strict check found invalid, else null.
extern NameCell InvalidHandleTypeName;

// A strict check failed: records the type's name and ends the program with the report "Error:
// Invalid <type> handle in function <command>" (host/faults/fatal_report.h).
[[noreturn]] void FailHandleCheck(HandleType type);

// The four checks of one type. A handle "of the type" is a live record of that type at that address
// (host/binding/live_records.h); nothing at the address is ever read. The type's name is looked
// up only when a strict check fails.
[[gnu::always_inline]] inline bool CheckHandle(HandleType type, std::uintptr_t handle) {  // strict
    if (IsLiveRecord(handle, type)) [[likely]]
        return true;
    FailHandleCheck(type);
}
[[gnu::always_inline]] inline bool CheckHandleOrNull(HandleType type, std::uintptr_t handle) {  // strict, null allowed
    return handle == 0 || CheckHandle(type, handle);
}
[[gnu::always_inline]] inline bool ProbeHandle(HandleType type, std::uintptr_t handle) {  // quiet
    return IsLiveRecord(handle, type);
}
[[gnu::always_inline]] inline bool ProbeHandleOrNull(HandleType type, std::uintptr_t handle) {  // quiet, null allowed
    return handle == 0 || IsLiveRecord(handle, type);
}

}  // namespace orv::host
