// The commands of fatal errors and notices. The three notice commands differ only in the order of
// their arguments.

#include "gen/commands/faults.h"
#include "host/faults/debug_error.h"
#include "host/faults/notices.h"

namespace orv::cmd {

using namespace orv::host;

void DebugError(const char* text) { ShowDebugErrorAndEnd(text); }

std::int32_t Notice(const char* text, std::int32_t type, std::int32_t kind, std::uintptr_t window,
                    const char* caption) {
    return ShowMessageBox(text, type, kind, window, caption);
}

std::int32_t Notice2(const char* text, std::uintptr_t window, std::int32_t type, std::int32_t kind,
                     const char* caption) {
    return ShowMessageBox(text, type, kind, window, caption);
}

std::int32_t Notice3(const char* caption, const char* text, std::uintptr_t window, std::int32_t type,
                     std::int32_t kind) {
    return ShowMessageBox(text, type, kind, window, caption);
}

}  // namespace orv::cmd
