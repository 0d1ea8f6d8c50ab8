/*
 * Uses the atom of a name as its message number, so equal names meet in the state shared by all
 * threads.
 */
#include "platform/win/messages/registered_message.h"

#include <mutex>

#include "platform/win/classes/window_class_internal.h"
#include "platform/win/system/last_error.h"

namespace orv::platform::win {

UINT RegisterWindowMessage(const char* name) {
    // The integer atom test must precede name[0], since such a pointer holds a number, not an
    // address.
    if (name == nullptr || IS_INTATOM(name) || name[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    internal::State& state = internal::TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const ATOM atom = internal::StringAtom(state, name);
    if (atom == 0) SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return atom;
}

}  // namespace orv::platform::win
