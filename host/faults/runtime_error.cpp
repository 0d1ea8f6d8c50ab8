#include "host/faults/runtime_error.h"

#include <cstring>

#include "host/faults/debug_error.h"

namespace orv::host {

void RaiseRuntimeError(const char* message) {
    // Composed without the heap: the stop most often reports that memory ran out. The messages are
    // the runtime's own short texts; one that does not fit is cut, never overrun.
    static constexpr char kSuffix[] = " Program will now close.";
    char text[512];
    std::size_t length = message ? std::strlen(message) : 0;
    if (length > sizeof text - sizeof kSuffix) length = sizeof text - sizeof kSuffix;
    if (length) std::memcpy(text, message, length);
    std::memcpy(text + length, kSuffix, sizeof kSuffix);
    ShowDebugErrorAndEnd(text);
}

}  // namespace orv::host
