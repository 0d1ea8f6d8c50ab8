#include "host/binding/command_validation.h"

#include "host/faults/fatal_report.h"

namespace orv::host {

constinit thread_local NameCell CurrentCommandName [[gnu::tls_model("local-exec")]];
constinit thread_local FailedTypeCell InvalidHandleTypeName;

// Both cells are this thread's, so the pair read here is the pair stored (a fault handler that
// interrupts a store reads a null type or the command it belongs to).
FailedTypeCell& FailedTypeCell::operator=(const char* type) {
    type_ = nullptr;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    command_ = static_cast<const char*>(CurrentCommandName);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    type_ = type;
    return *this;
}

FailedTypeCell::operator const char*() const {
    const char* type = type_;
    return static_cast<const char*>(command_) == static_cast<const char*>(CurrentCommandName) ? type : nullptr;
}

void FailHandleCheck(HandleType type) {
    // The report names the type: it is recorded before the report is composed.
    InvalidHandleTypeName = HandleTypeName(type);
    RaiseEngineError(1);
}

}  // namespace orv::host
