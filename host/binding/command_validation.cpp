#include "host/binding/command_validation.h"

#include <utility>

#include "host/faults/fatal_report.h"
#include "host/binding/live_records.h"

namespace orv::host {

const char* CurrentCommandName = nullptr;
const char* InvalidHandleTypeName = nullptr;
HandleValidator ValidatorCells[kHandleTypeCount][2] = {};

bool CheckHandle(HandleType type, std::uintptr_t handle) {
    // The type is recorded before the handle is looked at, so the report names it.
    InvalidHandleTypeName = HandleTypeName(type);
    if (IsLiveRecord(handle, type)) return true;
    RaiseEngineError(1);
}

bool CheckHandleOrNull(HandleType type, std::uintptr_t handle) {
    return handle == 0 || CheckHandle(type, handle);
}

bool ProbeHandle(HandleType type, std::uintptr_t handle) { return IsLiveRecord(handle, type); }

bool ProbeHandleOrNull(HandleType type, std::uintptr_t handle) { return handle == 0 || IsLiveRecord(handle, type); }

namespace {

// One function per type and variant, so that a validator cell is a plain function of the handle.
template <int Tag>
struct Validators {
    static constexpr auto kType = static_cast<HandleType>(Tag);
    static bool Strict(std::uintptr_t h) { return CheckHandle(kType, h); }
    static bool StrictOrNull(std::uintptr_t h) { return CheckHandleOrNull(kType, h); }
    static bool Probe(std::uintptr_t h) { return ProbeHandle(kType, h); }
    static bool ProbeOrNull(std::uintptr_t h) { return ProbeHandleOrNull(kType, h); }
};

template <std::size_t... I>
void Fill(bool quiet, std::index_sequence<I...>) {
    ((ValidatorCells[I][0] = quiet ? &Validators<I + 1>::Probe : &Validators<I + 1>::Strict,
      ValidatorCells[I][1] = quiet ? &Validators<I + 1>::ProbeOrNull : &Validators<I + 1>::StrictOrNull),
     ...);
}

}  // namespace

void FillValidatorCells(bool quietProbes) { Fill(quietProbes, std::make_index_sequence<kHandleTypeCount>{}); }

}  // namespace orv::host
