#pragma once
#include <cstdint>

#include "host/binding/handle_type.h"

// What the validating entries use: the name of the running command, the type of the handle being
// checked, and one pair of validator cells per handle type, filled once by the first bind.
namespace orv::host {

// The running command's name while a validating entry runs it, else null. Read by fault reports.
extern const char* CurrentCommandName;
// The type name of the handle a strict check is examining, else null.
extern const char* InvalidHandleTypeName;

using HandleValidator = bool (*)(std::uintptr_t handle);

// ValidatorCells[tag - 1][0] checks a handle that must be valid, [tag - 1][1] one that may be null.
extern HandleValidator ValidatorCells[kHandleTypeCount][2];

// Fills the validator cells with the strict checks (a bad handle is a fatal error) or the quiet
// probes (a bad handle makes the check answer false).
void FillValidatorCells(bool quietProbes);

// The four checks of one type. A handle "of the type" is a live record of that type at that address
// (host/binding/live_records.h); nothing at the address is ever read.
bool CheckHandle(HandleType type, std::uintptr_t handle);        // strict
bool CheckHandleOrNull(HandleType type, std::uintptr_t handle);  // strict, null allowed
bool ProbeHandle(HandleType type, std::uintptr_t handle);        // quiet
bool ProbeHandleOrNull(HandleType type, std::uintptr_t handle);  // quiet, null allowed

}  // namespace orv::host
