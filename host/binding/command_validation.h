#pragma once
#include <cstdint>

#include "host/binding/handle_type.h"
#include "host/binding/live_records.h"

// What the validating entries use: the name of the running command, the type of the handle that
// failed a strict check, and the four checks, which the generated entries run inline. Strict and
// quiet entries are separate functions in separate tables (the binder picks the table by the bind
// flags), so no check is chosen at run time.
namespace orv::host {

// The running command's name while a validating entry runs it, else null. Read by fault reports.
extern const char* CurrentCommandName;
// The type name of the handle that a strict check found invalid, else null.
extern const char* InvalidHandleTypeName;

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
