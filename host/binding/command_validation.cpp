#include "host/binding/command_validation.h"

#include "host/faults/fatal_report.h"

namespace orv::host {

constinit thread_local NameCell CurrentCommandName;
constinit thread_local NameCell InvalidHandleTypeName;

void FailHandleCheck(HandleType type) {
    // The report names the type: it is recorded before the report is composed.
    InvalidHandleTypeName = HandleTypeName(type);
    RaiseEngineError(1);
}

}  // namespace orv::host
