#pragma once
// What the validating entries use: the name of the running command, the type of the handle that
// failed a strict check, and the four checks, which the generated entries run inline. Strict and
// quiet entries are separate functions in separate tables (the binder picks the table by the bind
// flags), so no check is chosen at run time.
#include <atomic>
#include <cstdint>

#include "host/binding/handle_type.h"
#include "host/binding/live_records.h"

namespace orv::host {

// A name cell of one thread. Each thread has its own pair of cells, so a report names what its own
// thread was running: a command waiting for a program lock on one thread while another thread runs
// commands keeps its name, and a fault outside every command on a thread is no other thread's
// command. The fault handler reads the cells on the faulting thread, in the middle of whatever that
// thread was doing: the cell is a relaxed atomic, so each read and write is still one plain move
// that the compiler neither drops nor splits, and a report reads a whole pointer.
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

// The name of the command that a validating entry runs on this thread, else null. Read by fault
// reports. The engine is linked into executables only (plug-ins reach it through command tables),
// so the cell sits at a fixed offset from the thread pointer: an entry stores the name with one
// instruction, with no register to hold the cell's address across the command.
extern constinit thread_local NameCell CurrentCommandName [[gnu::tls_model("local-exec")]];

// The type name of a handle that failed a strict check, which belongs to the command that the
// check ran for: a store records this thread's command name with it, and a read gives the type
// name only while the thread still runs that command, else null. So a name left from elsewhere
// never shows in another command's report, and entries need not clear the cell on every call.
class FailedTypeCell {
 public:
    constexpr FailedTypeCell() = default;
    FailedTypeCell(const FailedTypeCell&) = delete;
    FailedTypeCell& operator=(const char* type);
    operator const char*() const;

 private:
    NameCell type_;
    NameCell command_;  // the command name when the type name was stored
};

// The type name of the handle that a strict check on this thread found invalid in the command now
// running, else null.
extern constinit thread_local FailedTypeCell InvalidHandleTypeName;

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
